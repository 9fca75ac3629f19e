// The Plot Settings dialog's user events: the buttons bound by name to their
// handlers, and the typed rows that bind every number field, check box,
// colour swatch and the curve popup to a member of the dialog's copies.

#include "windows/plotsettings/plotsettingswndw.h"

#include "plot/plotsettings.h"
#include "state/plotfiles.h"

namespace {

using B = EventBinding<PlotSettingsWndw>;
using W = PlotSettingsWndw;
using P = PlotState;
using Bio = PlotBiology;

constexpr B kBindings[] = {
    {"OKButton", Event::Clicked, &W::OKButton_Action},
    {"CancelButton", Event::Clicked, &W::CancelButton_Action},
    {"DefaultButton", Event::Clicked, &W::DefaultButton_Action},
    {"XRangeAuto", Event::Clicked, &W::XRangeAuto_Action, &W::autoXDirty},
    {"XRangeManual", Event::Clicked, &W::XRangeManual_Action, &W::manualXDirty},
    {"YRangeAuto", Event::Clicked, &W::YRangeAuto_Action, &W::autoYDirty},
    {"YRangeManual", Event::Clicked, &W::YRangeManual_Action, &W::manualYDirty},
    {"DataButton", Event::Clicked, &W::DataButton_Action},
    {"DataIndexCopy", Event::Clicked, &W::DataIndexCopy_Action},
    {"DataIndexRecover", Event::Clicked, &W::DataIndexRecover_Action},
    {"DataIndexReset", Event::Clicked, &W::DataIndexReset_Action},
    {"DataIndexEnableCheckBox", Event::Clicked, &W::DataIndexEnableCheckBox_Action, &W::dataIndexEnableDirty},
    {"PictureButton", Event::Clicked, &W::PictureButton_Action},
    {"InitPictureBtn", Event::Clicked, &W::InitPictureBtn_Action},
    {"PictureSaveSettings", Event::Clicked, &W::PictureSaveSettings_Action},
    {"PictureLoadSettings", Event::Clicked, &W::PictureLoadSettings_Action},
};

// A field's limits from a picture setting's range.
NumberSpec Picture(NumberSpec number, PictureRange range) {
  number.low = range.low;
  number.high = range.high;
  return number;
}

} // namespace

void PlotSettingsWndw::BindControls() {
  BindEvents(this, this, kBindings);

  // The members the handlers edit, beside those the rows bind.
  mForm.Track(&P::gPlotAutoX);
  mForm.Track(&P::gPlotAutoY);
  mForm.Track(&P::gIsoEffectPlotData);
  mForm.Track(&P::gXData);
  mForm.Track(&P::gYData);
  mForm.Track(&P::gBkgPicture);
  mForm.Track(&P::gBkgPictureFolderItem);

  const RowsOf<P> r(mForm);
  const RowsOf<Bio> bio([this]() -> Bio & { return mBiology; });
  using namespace PictureRanges;
  namespace S = PlotSteps;
  // Ranges: what the plots can draw legibly. The X range runs forward over
  // at most 201 values per curve; the Y range stays within the arrows'
  // limits, and the logs within what a plot's height can label.
  // clang-format off
  mRows = new SettingsRows(this, {
      // X axis
      r.Number("FirstF", &P::gPlotFirstX,
               {.arrows = "FirstFArrows", .entry = Entry::PosInteger, .pattern = "###",
                .low = RangeOf(Quantity::PlotFirstX).low, .high = RangeOf(Quantity::PlotFirstX).high,
                .what = "The start of the X range", .step = S::kFirstX, .quantity = Quantity::PlotFirstX,
                .limits = [this] { return std::pair<double, double>(0, mEdit.gPlotLastX - 1); }}),
      r.Number("NumF", &P::gPlotLastX,
               {.arrows = "NumFArrows", .entry = Entry::PosInteger, .pattern = "###",
                .low = RangeOf(Quantity::PlotLastX).low, .high = RangeOf(Quantity::PlotLastX).high,
                .what = "The end of the X range", .step = S::kLastX, .quantity = Quantity::PlotLastX,
                .limits = [this] { return std::pair<double, double>(mEdit.gPlotFirstX + 1,
                                                                    RangeOf(Quantity::PlotLastX).high); }}),
      r.Number("xmajorIncr", &P::gPlotXmajorIncr,
               {.arrows = "xmajorIncrArrows", .entry = Entry::PosInteger, .pattern = "###", .low = 1, .high = 1000,
                .what = "The increment", .step = S::kXmajorIncr}),
      r.Check("xmajorCheckBox", &P::gPlotXmajor),
      r.Check("xminorCheckBox", &P::gPlotXminor),
      // Y axis
      r.Number("LowBED", &P::gPlotLowY,
               {.arrows = "LowBEDArrows", .pattern = "####.0", .low = 0, .high = 10000,
                .what = "The start of the Y range", .step = S::kLowY},
               [](const P &p, double v) { return YRangeAcceptable(v, p.gPlotHiY); }),
      r.Number("HiBED", &P::gPlotHiY,
               {.arrows = "HiBEDArrows", .pattern = "####.00", .low = 0.01, .high = 10000,
                .what = "The top of the Y range",
                .stepRule = [this](bool up) { return HiYStepRule(mEdit.gPlotHiY, up); }},
               [](const P &p, double v) { return YRangeAcceptable(p.gPlotLowY, v); }),
      r.Number("PlotDivisions", &P::gPlotDivisions,
               {.arrows = "PlotDivisionsArrows", .entry = Entry::PosInteger, .pattern = "###",
                .low = RangeOf(Quantity::PlotDivisions).low, .high = RangeOf(Quantity::PlotDivisions).high,
                .what = "The number of divisions", .step = S::kDivisions, .quantity = Quantity::PlotDivisions}),
      r.Check("ymajorCheckBox", &P::gPlotYmajor),
      r.Check("yminorCheckBox", &P::gPlotYminor),
      // Plot and Misc.
      r.Check("AcuteCheckBox", &P::gPlotAcute),
      r.Check("LateCheckBox", &P::gPlotLate),
      r.Check("LegendCheckBox", &P::gPlotLegend),
      r.Check("DpFCheckBox", &P::gPlotDpF),
      r.Check("DRFCheckBox", &P::gPlotDRF),
      r.Check("XBEDCheckBox", &P::gPlotNTCPasBED),
      r.Number("LateF", &P::gPlotLateFactor,
               {.arrows = "LateFArrows", .pattern = "#.00", .low = 0.01, .high = 9.99,
                .what = "The dose reduction factor", .step = S::kLateFactor}),
      // Dose-response: the copy of the plan's biology
      bio.Number("AlphaField", &Bio::alpha,
                 {.arrows = "AlphaArrows", .pattern = "##.00000", .low = 0, .high = 99, .what = "Alpha",
                  .step = S::kAlpha}),
      bio.Number("AlphaBetaField", &Bio::abRatio,
                 {.arrows = "AlphaBetaArrows", .pattern = "##.00000", .low = 0.01, .high = 999.99,
                  .what = "The alpha/beta ratio", .step = S::kABRatio, .quantity = Quantity::AlphaBeta}),
      bio.Number("DTField", &Bio::DT,
                 {.arrows = "DTArrows", .pattern = "##.000", .low = 0.01, .high = 1999.98, .what = "DT",
                  .step = S::kDT, .quantity = Quantity::DT}),
      bio.Number("DTkField", &Bio::DTk,
                 {.arrows = "DTkArrows", .pattern = "#.000", .low = 0.001, .high = 9.999, .what = "k",
                  .step = S::kDTk}),
      r.Number("NumYLogs", &P::gNumYLogs,
               {.arrows = "NumYLogsArrows", .entry = Entry::PosInteger, .pattern = "##", .low = 1, .high = 30,
                .what = "The number of Y logs", .step = S::kNumYLogs}),
      r.Check("AlphaCheckBox", &P::gPlotAlpha),
      r.Check("BetaCheckBox", &P::gPlotBeta),
      r.Check("nCheckBox", &P::gPlotN),
      r.Check("LQCheckBox", &P::gPlotLQ),
      r.Check("LQLCheckBox", &P::gPlotLQL),
      r.Check("LQLXCheckBox", &P::gPlotLQLX),
      r.Check("DataCheckBox", &P::gPlotDataPoints),
      // Multiple isoeffect plots
      r.Choice("DataIndexMenu", &P::gPlotDataIndex),
      r.Number("YaxisTDmax", &P::gIsoEffectTDmax,
               {.pattern = "###.00", .low = 0.01, .high = 999.99, .what = "TD max"}),
      r.Number("XaxisDpFmax", &P::gIsoEffectDpFmax,
               {.pattern = "###.00", .low = 0.01, .high = 999.99, .what = "DpF max"}),
      r.Number("NumXLogs", &P::gNumXLogs,
               {.arrows = "NumXLogsArrows", .entry = Entry::PosInteger, .pattern = "##", .low = 1, .high = 10,
                .what = "The number of X logs", .step = S::kNumXLogs}),
      // Background picture
      r.Check("picCheckBox", &P::gPlotPic),
      r.Number("SrcLeft", &P::gSrcLeft, Picture({.arrows = "SrcLeftArrows", .entry = Entry::AllNumeric,
                                                 .pattern = "-####", .what = "The source left",
                                                 .step = S::kSrcOffset}, kSrcOffset)),
      r.Number("SrcTop", &P::gSrcTop, Picture({.arrows = "SrcTopArrows", .entry = Entry::AllNumeric,
                                               .pattern = "-####", .what = "The source top",
                                               .step = S::kSrcOffset}, kSrcOffset)),
      r.Number("SrcWidth", &P::gSrcWidth, Picture({.arrows = "SrcWidthArrows", .entry = Entry::PosInteger,
                                                   .pattern = "####", .what = "The source width",
                                                   .step = S::kSrcSize}, kSrcSize)),
      r.Number("SrcHeight", &P::gSrcHeight, Picture({.arrows = "SrcHeightArrows", .entry = Entry::PosInteger,
                                                     .pattern = "####", .what = "The source height",
                                                     .step = S::kSrcSize}, kSrcSize)),
      r.Number("DestLeft", &P::gDestLeft, Picture({.arrows = "DestLeftArrows", .entry = Entry::AllNumeric,
                                                   .pattern = "-##.000", .what = "The destination left",
                                                   .step = S::kDestOffset}, kDestOffset)),
      r.Number("DestTop", &P::gDestTop, Picture({.arrows = "DestTopArrows", .entry = Entry::AllNumeric,
                                                 .pattern = "-##.000", .what = "The destination top",
                                                 .step = S::kDestOffset}, kDestOffset)),
      r.Number("DestWidth", &P::gDestWidth, Picture({.arrows = "DestWidthArrows", .pattern = "##.000",
                                                     .what = "The destination width",
                                                     .step = S::kDestSize}, kDestSize)),
      r.Number("DestHeight", &P::gDestHeight, Picture({.arrows = "DestHeightArrows", .pattern = "##.000",
                                                       .what = "The destination height",
                                                       .step = S::kDestSize}, kDestSize)),
      // Colours and line styles
      r.Colour("AcuteColor", &P::gAcuteColor, "Color for acute reactions"),
      r.Colour("Acute2Color", &P::gAcute2Color, "Color for acute reduced dose reactions"),
      r.Colour("LateColor", &P::gLateColor, "Color for late reactions"),
      r.Colour("Late2Color", &P::gLate2Color, "Color for late reduced dose reactions"),
      r.Colour("GridColor", &P::gMajorGridColor, "Color for major grid"),
      r.Colour("DarkGridColor", &P::gMinorGridColor, "Color for minor grid"),
      r.Colours("BEDColor%1", &P::gBEDColor, 10, "Color for BED curve"),
      r.Check("AcuteHeavyCheckbox", &P::gAcuteHeavy),
      r.Check("LateHeavyCheckbox", &P::gLateHeavy),
      r.Check("Acute2HeavyCheckbox", &P::gAcute2Heavy),
      r.Check("Late2HeavyCheckbox", &P::gLate2Heavy),
      r.Check("AcuteDashedCheckbox", &P::gAcuteDashed),
      r.Check("LateDashedCheckbox", &P::gLateDashed),
      r.Check("Acute2DashedCheckbox", &P::gAcute2Dashed),
      r.Check("Late2DashedCheckbox", &P::gLate2Dashed),
      r.Checks("BEDHeavy%1", &P::gBEDHeavy, 10),
      r.Checks("BEDDashed%1", &P::gBEDDashed, 10),
  });
  // clang-format on
  connect(mRows, &SettingsRows::edited, this, &PlotSettingsWndw::RowEdited);
  // "Std Colors" and "Black" act as the button goes down.
  connect(mDefaultColors, &QPushButton::pressed, this, &PlotSettingsWndw::ResetColors);
  connect(mAllBlack, &QPushButton::pressed, this, &PlotSettingsWndw::SetAllBlack);
}
