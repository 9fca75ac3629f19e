// The Plot Settings dialog's user events: the controls bound by name to
// their handlers, and the tables of numeric fields, check boxes and colour
// swatches, each row bound to the one handler of its kind.

#include "windows/plotsettings/plotsettingswndw.h"

#include "plot/plotsettings.h"
#include "state/planbiology.h"

#include <cmath>
#include <limits>

namespace {

using B = EventBinding<PlotSettingsWndw>;
using W = PlotSettingsWndw;

constexpr B kBindings[] = {
    {"OKButton", Event::Clicked, &W::OKButton_Action},
    {"CancelButton", Event::Clicked, &W::CancelButton_Action},
    {"DefaultButton", Event::Clicked, &W::DefaultButton_Action},
    {"XRangeAuto", Event::Clicked, &W::XRangeAuto_Action, &W::autoXDirty},
    {"XRangeManual", Event::Clicked, &W::XRangeManual_Action, &W::manualXDirty},
    {"YRangeAuto", Event::Clicked, &W::YRangeAuto_Action, &W::autoYDirty},
    {"YRangeManual", Event::Clicked, &W::YRangeManual_Action, &W::manualYDirty},
    {"DataButton", Event::Clicked, &W::DataButton_Action},
    {"DataIndexMenu", Event::Activated, &W::DataIndexMenu_Change, &W::plotDataIndexDirty},
    {"DataIndexCopy", Event::Clicked, &W::DataIndexCopy_Action},
    {"DataIndexRecover", Event::Clicked, &W::DataIndexRecover_Action},
    {"DataIndexReset", Event::Clicked, &W::DataIndexReset_Action},
    {"DataIndexEnableCheckBox", Event::Clicked, &W::DataIndexEnableCheckBox_Action, &W::dataIndexEnableDirty},
    {"PictureButton", Event::Clicked, &W::PictureButton_Action},
    {"InitPictureBtn", Event::Clicked, &W::InitPictureBtn_Action},
    {"PictureSaveSettings", Event::Clicked, &W::PictureSaveSettings_Action},
    {"PictureLoadSettings", Event::Clicked, &W::PictureLoadSettings_Action},
};

// A typed whole number that an Int32 holds.
bool WholeInt(double v) { return v == std::trunc(v) && std::fabs(v) <= std::numeric_limits<qint32>::max(); }

std::function<StepRule(bool)> Fixed(const StepRule &rule) {
  return [rule](bool) { return rule; };
}

} // namespace

void PlotSettingsWndw::DefineFields() {
  PlotState &p = mEdit;
  const auto count = [](qint32 &value, std::function<bool(qint32)> acceptable = {}) {
    return [&value, acceptable](double v) {
      if (!WholeInt(v) || (acceptable && !acceptable(qint32(v))))
        return false;
      value = qint32(v);
      return true;
    };
  };
  const auto real = [](double &value) {
    return [&value](double v) {
      value = v;
      return true;
    };
  };
  const auto gamma = [this] { UpdateGamma(); };
  OpenPlan &plan = OpenPlan::Get();

  // clang-format off
  const auto add = [this](NumberField f) { mFields.push_back(std::move(f)); };
  mFields.reserve(24);
  // X axis
  add({"FirstF", "FirstFArrows", Entry::PosInteger, "###", Fixed(PlotSteps::kFirstX),
       [&p] { return double(p.gPlotFirstX); },
       count(p.gPlotFirstX, [&p](qint32 v) { return XRangeAcceptable(v, p.gPlotLastX); })});
  add({"NumF", "NumFArrows", Entry::PosInteger, "###", Fixed(PlotSteps::kLastX),
       [&p] { return double(p.gPlotLastX); },
       count(p.gPlotLastX, [&p](qint32 v) { return XRangeAcceptable(p.gPlotFirstX, v); })});
  add({"xmajorIncr", "xmajorIncrArrows", Entry::PosInteger, "###", Fixed(PlotSteps::kXmajorIncr),
       [&p] { return double(p.gPlotXmajorIncr); }, count(p.gPlotXmajorIncr, [](qint32 v) { return v > 0; })});
  // Y axis
  add({"LowBED", "LowBEDArrows", Entry::PosNumeric, "####.0", Fixed(PlotSteps::kLowY),
       [&p] { return p.gPlotLowY; },
       [&p](double v) { return YRangeAcceptable(v, p.gPlotHiY) && (p.gPlotLowY = v, true); }});
  add({"HiBED", "HiBEDArrows", Entry::PosNumeric, "####.00", [&p](bool up) { return HiYStepRule(p.gPlotHiY, up); },
       [&p] { return p.gPlotHiY; },
       [&p](double v) { return YRangeAcceptable(p.gPlotLowY, v) && (p.gPlotHiY = v, true); }});
  add({"PlotDivisions", "PlotDivisionsArrows", Entry::PosInteger, "###", Fixed(PlotSteps::kDivisions),
       [&p] { return double(p.gPlotDivisions); }, count(p.gPlotDivisions, [](qint32 v) { return v > 0; })});
  // Misc.
  add({"LateF", "LateFArrows", Entry::PosNumeric, "#.00", Fixed(PlotSteps::kLateFactor),
       [&p] { return p.gPlotLateFactor; }, real(p.gPlotLateFactor)});
  // Dose-response: the plan's own biology, through the open plan
  add({"AlphaField", "AlphaArrows", Entry::PosNumeric, "##.00000", Fixed(PlotSteps::kAlpha),
       [&plan] { return plan.ActiveCourse().Alpha; }, [&plan](double v) { return plan.SetActiveCourseAlpha(v); },
       gamma});
  add({"AlphaBetaField", "AlphaBetaArrows", Entry::PosNumeric, "##.00000", Fixed(PlotSteps::kABRatio),
       [] { return GetABRatio(gAcuteEffects); }, [&plan](double v) { return plan.SetShownABRatio(v); },
       [this] {
         // A DT tied to alpha/beta follows it.
         ShowField(*FieldNamed(QStringLiteral("DTField")));
         UpdateGamma();
       }});
  mFields.back().quantity = Quantity::AlphaBeta;
  add({"DTField", "DTArrows", Entry::PosNumeric, "##.000", Fixed(PlotSteps::kDT),
       [] { return GetDTDose(gAcuteEffects); }, [&plan](double v) { return plan.SetShownDTDose(v); }, gamma});
  mFields.back().quantity = Quantity::DT;
  add({"DTkField", "DTkArrows", Entry::PosNumeric, "#.000", Fixed(PlotSteps::kDTk),
       [] { return GetDTkFactor(gAcuteEffects); }, [&plan](double v) { return plan.SetShownDTk(v); }, gamma});
  add({"NumYLogs", "NumYLogsArrows", Entry::PosInteger, "##", Fixed(PlotSteps::kNumYLogs),
       [&p] { return double(p.gNumYLogs); }, count(p.gNumYLogs)});
  // Isoeffect plot axes
  add({"YaxisTDmax", "", Entry::PosNumeric, "###.00", nullptr, [&p] { return p.gIsoEffectTDmax; },
       real(p.gIsoEffectTDmax)});
  add({"XaxisDpFmax", "", Entry::PosNumeric, "###.00", nullptr, [&p] { return p.gIsoEffectDpFmax; },
       real(p.gIsoEffectDpFmax)});
  add({"NumXLogs", "NumXLogsArrows", Entry::PosInteger, "##", Fixed(PlotSteps::kNumXLogs),
       [&p] { return double(p.gNumXLogs); }, count(p.gNumXLogs)});
  // Background picture
  add({"SrcLeft", "SrcLeftArrows", Entry::AllNumeric, "-####", Fixed(PlotSteps::kSrcOffset),
       [&p] { return double(p.gSrcLeft); }, count(p.gSrcLeft)});
  add({"SrcTop", "SrcTopArrows", Entry::AllNumeric, "-####", Fixed(PlotSteps::kSrcOffset),
       [&p] { return double(p.gSrcTop); }, count(p.gSrcTop)});
  add({"SrcWidth", "SrcWidthArrows", Entry::PosInteger, "####", Fixed(PlotSteps::kSrcSize),
       [&p] { return double(p.gSrcWidth); }, count(p.gSrcWidth)});
  add({"SrcHeight", "SrcHeightArrows", Entry::PosInteger, "####", Fixed(PlotSteps::kSrcSize),
       [&p] { return double(p.gSrcHeight); }, count(p.gSrcHeight)});
  add({"DestLeft", "DestLeftArrows", Entry::AllNumeric, "-##.000", Fixed(PlotSteps::kDestOffset),
       [&p] { return p.gDestLeft; }, real(p.gDestLeft)});
  add({"DestTop", "DestTopArrows", Entry::AllNumeric, "-##.000", Fixed(PlotSteps::kDestOffset),
       [&p] { return p.gDestTop; }, real(p.gDestTop)});
  add({"DestWidth", "DestWidthArrows", Entry::PosNumeric, "##.000", Fixed(PlotSteps::kDestSize),
       [&p] { return p.gDestWidth; }, real(p.gDestWidth)});
  add({"DestHeight", "DestHeightArrows", Entry::PosNumeric, "##.000", Fixed(PlotSteps::kDestSize),
       [&p] { return p.gDestHeight; }, real(p.gDestHeight)});
  // clang-format on

  const auto on = [this](const char *name, bool PlotState::*value) {
    mSwitches.push_back({name, [value](PlotState &s) -> bool & { return s.*value; }});
  };
  on("AcuteCheckBox", &PlotState::gPlotAcute);
  on("LateCheckBox", &PlotState::gPlotLate);
  on("LegendCheckBox", &PlotState::gPlotLegend);
  on("DpFCheckBox", &PlotState::gPlotDpF);
  on("xmajorCheckBox", &PlotState::gPlotXmajor);
  on("xminorCheckBox", &PlotState::gPlotXminor);
  on("ymajorCheckBox", &PlotState::gPlotYmajor);
  on("yminorCheckBox", &PlotState::gPlotYminor);
  on("DRFCheckBox", &PlotState::gPlotDRF);
  on("XBEDCheckBox", &PlotState::gPlotNTCPasBED);
  on("AlphaCheckBox", &PlotState::gPlotAlpha);
  on("BetaCheckBox", &PlotState::gPlotBeta);
  on("nCheckBox", &PlotState::gPlotN);
  on("LQCheckBox", &PlotState::gPlotLQ);
  on("LQLCheckBox", &PlotState::gPlotLQL);
  on("LQLXCheckBox", &PlotState::gPlotLQLX);
  on("DataCheckBox", &PlotState::gPlotDataPoints);
  on("picCheckBox", &PlotState::gPlotPic);
  on("AcuteHeavyCheckbox", &PlotState::gAcuteHeavy);
  on("LateHeavyCheckbox", &PlotState::gLateHeavy);
  on("Acute2HeavyCheckbox", &PlotState::gAcute2Heavy);
  on("Late2HeavyCheckbox", &PlotState::gLate2Heavy);
  on("AcuteDashedCheckbox", &PlotState::gAcuteDashed);
  on("LateDashedCheckbox", &PlotState::gLateDashed);
  on("Acute2DashedCheckbox", &PlotState::gAcute2Dashed);
  on("Late2DashedCheckbox", &PlotState::gLate2Dashed);
  static const char *const kHeavy[10] = {"BEDHeavy0", "BEDHeavy1", "BEDHeavy2", "BEDHeavy3", "BEDHeavy4",
                                         "BEDHeavy5", "BEDHeavy6", "BEDHeavy7", "BEDHeavy8", "BEDHeavy9"};
  static const char *const kDashed[10] = {"BEDDashed0", "BEDDashed1", "BEDDashed2", "BEDDashed3", "BEDDashed4",
                                          "BEDDashed5", "BEDDashed6", "BEDDashed7", "BEDDashed8", "BEDDashed9"};
  for (int i = 0; i < 10; ++i) {
    mSwitches.push_back({kHeavy[i], [i](PlotState &s) -> bool & { return s.gBEDHeavy[i]; }});
    mSwitches.push_back({kDashed[i], [i](PlotState &s) -> bool & { return s.gBEDDashed[i]; }});
  }

  const auto swatch = [this](const char *name, QColor PlotState::*colour, const char *prompt) {
    mSwatches.push_back({name, [colour](PlotState &s) -> QColor & { return s.*colour; }, prompt});
  };
  swatch("AcuteColor", &PlotState::gAcuteColor, "Color for acute reactions");
  swatch("Acute2Color", &PlotState::gAcute2Color, "Color for acute reduced dose reactions");
  swatch("LateColor", &PlotState::gLateColor, "Color for late reactions");
  swatch("Late2Color", &PlotState::gLate2Color, "Color for late reduced dose reactions");
  swatch("GridColor", &PlotState::gMajorGridColor, "Color for major grid");
  swatch("DarkGridColor", &PlotState::gMinorGridColor, "Color for minor grid");
  static const char *const kBED[10] = {"BEDColor0", "BEDColor1", "BEDColor2", "BEDColor3", "BEDColor4",
                                       "BEDColor5", "BEDColor6", "BEDColor7", "BEDColor8", "BEDColor9"};
  for (int i = 0; i < 10; ++i)
    mSwatches.push_back({kBED[i], [i](PlotState &s) -> QColor & { return s.gBEDColor[i]; }, "Color for BED curve"});
}

void PlotSettingsWndw::BindControls() {
  BindEvents(this, this, kBindings);
  DefineFields();

  const windowkit_detail::ControlIndex controls(this);
  for (size_t i = 0; i < mFields.size(); ++i) {
    NumberField &f = mFields[i];
    f.field = findChild<QLineEdit *>(QString::fromUtf8(f.name));
    windowkit_detail::Calls change;
    change.shape = 1;
    change.action = [this, i] { Field_TextChange(mFields[i]); };
    windowkit_detail::Bind(controls, this, f.name, Event::TextEdited, f.flag.get(), f.entry, std::move(change));
    // A refused value left in the field gives way to the stored one.
    connect(f.field, &QLineEdit::editingFinished, this, [this, i] { ShowField(mFields[i]); });
    if (f.arrows[0] == '\0')
      continue;
    windowkit_detail::Calls step;
    step.shape = 3;
    step.step = [this, i](bool up, bool larger) { Field_Step(mFields[i], up, larger); };
    windowkit_detail::Bind(controls, this, f.arrows, Event::ArrowStep, nullptr, Entry::Text, std::move(step));
  }
  for (size_t i = 0; i < mSwitches.size(); ++i) {
    Switch &s = mSwitches[i];
    s.box = findChild<QCheckBox *>(QString::fromUtf8(s.name));
    windowkit_detail::Calls action;
    action.shape = 1;
    action.action = [this, i] { Switch_Action(mSwitches[i]); };
    windowkit_detail::Bind(controls, this, s.name, Event::Clicked, s.flag.get(), Entry::Text, std::move(action));
  }
  for (size_t i = 0; i < mSwatches.size(); ++i) {
    Swatch &s = mSwatches[i];
    s.canvas = findChild<Canvas *>(QString::fromUtf8(s.name));
    if (!s.canvas)
      throw BindingError(std::string("no swatch ") + s.name);
    s.canvas->paint = [this, i](Graphics &g, const QRect &) { PaintSwatch(mSwatches[i], g); };
    s.canvas->mouseDown = [this, i](int, int) { return Swatch_MouseDown(mSwatches[i]); };
  }
  // "Std Colors" and "Black" act as the button goes down.
  connect(mDefaultColors, &QPushButton::pressed, this, &PlotSettingsWndw::ResetColors);
  connect(mAllBlack, &QPushButton::pressed, this, &PlotSettingsWndw::SetAllBlack);
}
