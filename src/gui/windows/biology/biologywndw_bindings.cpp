// The biology sheet's user events: which handler each control calls and
// which edit flag it raises.

#include "windows/biology/biologywndw.h"

#include <QEvent>

namespace {

using B = EventBinding<BiologyWndw>;
using W = BiologyWndw;

constexpr B kBindings[] = {
    {"PushButton1", Event::Clicked, &W::PushButton1_Action},
    {"PushButton2", Event::Clicked, &W::PushButton2_Action},
    {"DefaultBtn", Event::Clicked, &W::DefaultBtn_Action},
    {"CopyToAllBtn", Event::Clicked, &W::CopyToAllBtn_Action},
    {"LQUseKCheckBox", Event::Clicked, &W::LQUseKCheckBox_Action, &W::useKDirty},
    {"LQUseLateRepairCheckBox", Event::Clicked, &W::LQUseLateRepairCheckBox_Action, &W::useLateRepairDirty},
    {"LQUseTminus1CheckBox", Event::Clicked, &W::LQUseTminus1CheckBox_Action, &W::useTminus1Dirty},
};

// Calls the sheet's entry-end check when the DTk field loses the focus.
class DTkEntryEnd : public QObject {
public:
  explicit DTkEntryEnd(BiologyWndw *sheet) : QObject(sheet->DTkField()), mSheet(sheet) {
    sheet->DTkField()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::FocusOut)
      mSheet->DTkField_EntryEnd();
    return false;
  }

private:
  BiologyWndw *mSheet;
};

} // namespace

void BiologyWndw::BindControls() {
  BindEvents(this, this, kBindings);
  BindValues();
  mDTkEntryEnd = new DTkEntryEnd(this);
}
