// The user events of the planning window's header, biology and course
// controls: which handler each calls and which edit flag it raises. The
// controls themselves are laid out in qelwndw_layout.cpp.

#include "windows/planning/qelwndw.h"

// A nested struct of the window, so that its tables reach the window's
// private handlers and flags.
struct QelWndw::Bindings {
  using B = EventBinding<QelWndw>;
  using W = QelWndw;

  // Each row gives a control's name, an event, the handler and the flag to raise. The flag has to
  // be up before the handler runs, since a handler that starts with Take() does nothing otherwise.
  // A popup arrow has one row per stage: the MouseDown row has an empty handler and only raises
  // the flag, then MenuBuild fills the menu and MenuChoice receives the picked item.
  // PatientInfoBtn has no flag in its row.
  static constexpr B kHeaderBindings[] = {
      {"PatientName", Event::TextEdited, &W::PatientName_TextChange, &W::nameDirty},
      {"PatientID", Event::TextEdited, &W::PatientID_TextChange, &W::idDirty},
      {"PatientSite", Event::TextEdited, &W::PatientSite_TextChange, &W::patientSiteDirty},
      {"PatientMisc", Event::TextEdited, &W::PatientMisc_TextChange, &W::miscDirty},
      {"PatientRevision", Event::TextEdited, &W::PatientRevision_TextChange, &W::revisionDirty},
      {"PatientMaleBtn", Event::Clicked, &W::PatientMaleBtn_Action, &W::maleDirty},
      {"PatientFemaleBtn", Event::Clicked, &W::PatientFemaleBtn_Action, &W::femaleDirty},
      {"PatientInfoBtn", Event::Clicked, &W::PatientInfoBtn_Action},
      {"PatientPopupArrow", Event::MouseDown, {}, &W::patientDisclosureDirty},
      {"PatientPopupArrow", Event::MenuBuild, &W::PatientPopupArrow_ConstructContextualMenu},
      {"PatientPopupArrow", Event::MenuChoice, &W::PatientPopupArrow_ContextualMenuAction},
      {"PatientSitePopup", Event::MouseDown, {}, &W::sitePopupDirty},
      {"PatientSitePopup", Event::MenuBuild, &W::PatientSitePopup_ConstructContextualMenu},
      {"PatientSitePopup", Event::MenuChoice, &W::PatientSitePopup_ContextualMenuAction},
      {"DoctorName", Event::TextEdited, &W::DoctorName_TextChange, &W::doctorDirty},
      {"ResidentName", Event::TextEdited, &W::ResidentName_TextChange, &W::residentDirty},
      {"PlannerName", Event::TextEdited, &W::PlannerName_TextChange, &W::plannerNameDirty},
      {"DoctorPopupArrow", Event::MouseDown, {}, &W::doctorDisclosureDirty},
      {"DoctorPopupArrow", Event::MenuBuild, &W::DoctorPopupArrow_ConstructContextualMenu},
      {"DoctorPopupArrow", Event::MenuChoice, &W::DoctorPopupArrow_ContextualMenuAction},
      {"ResidentPopupArrow", Event::MouseDown, {}, &W::residentDisclosureDirty},
      {"ResidentPopupArrow", Event::MenuBuild, &W::ResidentPopupArrow_ConstructContextualMenu},
      {"ResidentPopupArrow", Event::MenuChoice, &W::ResidentPopupArrow_ContextualMenuAction},
      {"UserPopupArrow", Event::MouseDown, {}, &W::plannerDisclosureDirty},
      {"UserPopupArrow", Event::MenuBuild, &W::UserPopupArrow_ConstructContextualMenu},
      {"UserPopupArrow", Event::MenuChoice, &W::UserPopupArrow_ContextualMenuAction},
  };

  // StdBiologyBtn needs no flag because its handler opens the sheet without calling Take(). The
  // menu handlers receive the activated row, and BioModelMenu_Change and LQModeMenu_Change cast it
  // straight to a model or mode code, so the items of those two menus must stay in the order of
  // the codes.
  static constexpr B kBiologyBindings[] = {
      {"BioModelMenu", Event::Activated, &W::BioModelMenu_Change, &W::bioModelDirty},
      {"AcuteBtn", Event::Clicked, &W::AcuteBtn_Action, &W::acuteDirty},
      {"LateBtn", Event::Clicked, &W::LateBtn_Action, &W::lateDirty},
      {"ProlifCheckBox", Event::Clicked, &W::ProlifCheckBox_Action, &W::proliferationDirty},
      {"GenericBtn", Event::Clicked, &W::GenericBtn_Action, &W::genericDirty},
      {"StdBiologyBtn", Event::Clicked, &W::StdBiologyBtn_Action},
      {"ABMenu", Event::Activated, &W::ABMenu_Change, &W::abMenuDirty},
      {"Use2ABCheckBox", Event::Clicked, &W::Use2ABCheckBox_Action, &W::use2abDirty},
      {"LQModeMenu", Event::Activated, &W::LQModeMenu_Change, &W::lqModelDirty},
      {"UseTangentCheckBox", Event::Clicked, &W::UseTangentCheckBox_Action, &W::useTangentDirty},
  };

  // The course buttons, one handler for the eight.
  static constexpr IndexedBinding<W, kNumCourses> kCourseButtons{"BevelButton%1", Event::Clicked, &W::CourseBtn_Action,
                                                                 &W::courseBtnDirty};

  // Unlike the header's arrows, CourseTitlePopupArrow raises its flag in the MenuChoice row and
  // has no MouseDown row, so opening the menu and dismissing it leaves nothing pending.
  // CourseRxFLock is one button for two lock kinds; its handler picks the lock from the active
  // course's modality.
  static constexpr B kCourseBindings[] = {
      {"CourseTitle", Event::TextEdited, &W::CourseTitle_TextChange, &W::courseTitleDirty},
      {"CourseTitlePopupArrow", Event::MenuBuild, &W::CourseTitlePopupArrow_ConstructContextualMenu},
      {"CourseTitlePopupArrow", Event::MenuChoice, &W::CourseTitlePopupArrow_ContextualMenuAction,
       &W::courseTitleDisclosureDirty},
      {"CourseTypeMenu", Event::Activated, &W::CourseTypeMenu_Change, &W::courseTypeDirty},
      {"CourseIsotopeMenu", Event::Activated, &W::CourseIsotopeMenu_Change, &W::courseIsotopeDirty},
      {"CourseTxDaysPerWkMenu", Event::Activated, &W::CourseTxDaysPerWkMenu_Change, &W::courseTxDaysPerWkDirty},
      {"CourseIncludeCheckBox", Event::Clicked, &W::CourseIncludeCheckBox_Action, &W::courseIncludeDirty},
      {"CoursePlanCheckBox", Event::Clicked, &W::CoursePlanCheckBox_Action, &W::coursePlanDirty},
      {"CourseSimCheckBox", Event::Clicked, &W::CourseSimCheckBox_Action, &W::courseSimDirty},
      {"CourseBIDCheckBox", Event::Clicked, &W::CourseBIDCheckBox_Action, &W::courseBIDDirty},
      {"CourseTDLock", Event::Clicked, &W::CourseTDLock_Action, &W::courseTDLockDirty},
      {"CourseNumFLock", Event::Clicked, &W::CourseNumFLock_Action, &W::courseNFLockDirty},
      {"CourseRxFLock", Event::Clicked, &W::CourseRxFLock_Action, &W::CourseRxFLockDirty},
      {"CourseTimeLock", Event::Clicked, &W::CourseTimeLock_Action, &W::courseTimeLockDirty},
      {"CourseDRLock", Event::Clicked, &W::CourseDRLock_Action, &W::courseDRLockDirty},
  };
};

// The tables refer to controls by name and BindEvents gets centralWidget() to find them under, so
// the layout must have created the controls before this is called.
void QelWndw::BindControls() {
  using B = Bindings::B;
  // The three arrays differ in length and therefore in type. Wrapping each in std::span<const B>
  // gives the braced list a single element type, which the loop needs. The spans point at static
  // arrays, so nothing is copied. A new table of plain rows takes effect only once it is added to
  // this list.
  for (std::span<const B> table :
       {std::span<const B>(Bindings::kHeaderBindings), std::span<const B>(Bindings::kBiologyBindings),
        std::span<const B>(Bindings::kCourseBindings)})
    BindEvents(this, centralWidget(), table);
  // The course buttons have a binding type of their own and cannot join the list above. One entry
  // covers kNumCourses controls, with %1 standing for the index, and each index has its own
  // element in courseBtnDirty. A click on the button of index 3 raises courseBtnDirty[3] and calls
  // CourseBtn_Action(3), which activates the course the window calls "Course 4".
  BindEvents(this, centralWidget(), Bindings::kCourseButtons);
  // The number fields that only store what is typed or stepped.
  BindValues();
}
