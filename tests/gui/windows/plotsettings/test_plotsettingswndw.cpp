/*
 * Drives the Plot Settings dialog as a user would, with clicks, typed entries and arrow presses,
 * and compares what it shows, what its working copies hold and what reaches the open plan. The
 * copies are read through Settings() and Biology(), the plan through Plots(), PlanBio(),
 * TotalsNow() and PlanNow(). Before each test and data row init() resets the program state, the
 * test then opens a dialog with Open(), and cleanup() deletes one left over. File and colour
 * questions are answered from queues in mEnv->ui, so an answer must be queued before the click
 * that asks for it. What the dialog publishes for drawing arrives in mShown.
 */
#include "guisupport.h"
#include "model/plausible.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/plotsettings/plotsettingswndw.h"

#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plot/plotpreview.h"
#include "plot/plotsettings.h"
#include "services/planevents.h"
#include "state/globals.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The dialog's 161 controls as laid out: name, class, rectangle, text (null:
// filled from the settings) and font size in pixels (0: the standard size,
// or no text).
const QList<ExpectedControl> &Expected() {
  // Rectangles are in the dialog's coordinates, also for controls inside a group: DataIndexMenu at
  // x 630 lies within GroupBox3, which runs from 548 to 548 + 233 = 781. A control added to or
  // taken from the dialog needs its row changed here and the count in controlsMatchTheLayout()
  // with it.
  static const QList<ExpectedControl> expected = {
      {u"GroupBox3"_s, u"QGroupBox"_s, QRect(548, 185, 233, 424), u"Multiple Isoeffect plots"_s, 0},
      {u"XAxisLabel15"_s, u"QLabel"_s, QRect(560, 215, 60, 20), u"Curve #:"_s, 12},
      {u"DataIndexMenu"_s, u"QComboBox"_s, QRect(630, 215, 62, 20), QString(), 0},
      {u"DataIndexCopy"_s, u"BevelButton"_s, QRect(560, 245, 212, 22), u"Copy Settings to Curve"_s, 0},
      {u"YaxisTDmax"_s, u"QLineEdit"_s, QRect(632, 487, 50, 20), QString(), 12},
      {u"XAxisLabel141"_s, u"QLabel"_s, QRect(560, 488, 58, 20), u"TD max:"_s, 12},
      {u"XaxisDpFmax"_s, u"QLineEdit"_s, QRect(631, 517, 50, 20), QString(), 12},
      {u"XAxisLabel14"_s, u"QLabel"_s, QRect(560, 517, 63, 20), u"DpF max:"_s, 12},
      {u"NumXLogs"_s, u"QLineEdit"_s, QRect(630, 547, 50, 20), QString(), 12},
      {u"XlogsLabel"_s, u"QLabel"_s, QRect(560, 547, 41, 20), u"# logs:"_s, 12},
      {u"DataIndexReset"_s, u"BevelButton"_s, QRect(560, 305, 212, 22), u"Clear and Reset All"_s, 0},
      {u"DataIndexRecover"_s, u"BevelButton"_s, QRect(560, 275, 212, 22), u"Recover Settings from Curve"_s, 0},
      {u"NumXLogsArrows"_s, u"UpDownArrows"_s, QRect(687, 546, 13, 23), QString(), 0},
      {u"DataIndexEnableCheckBox"_s, u"QCheckBox"_s, QRect(704, 215, 68, 20), u"Draw"_s, 12},
      {u"GroupBox2"_s, u"QGroupBox"_s, QRect(20, 444, 510, 165), u"Background picture"_s, 12},
      {u"picCheckBox"_s, u"QCheckBox"_s, QRect(33, 547, 102, 20), u"Show picture"_s, 12},
      {u"PictureButton"_s, u"QPushButton"_s, QRect(33, 579, 120, 20), u"Open Picture..."_s, 12},
      {u"SrcLeft"_s, u"QLineEdit"_s, QRect(152, 487, 50, 20), QString(), 12},
      {u"XAxisLabel13"_s, u"QLabel"_s, QRect(32, 487, 116, 20), u"Left,Top:"_s, 12},
      {u"SrcTop"_s, u"QLineEdit"_s, QRect(232, 487, 50, 20), QString(), 12},
      {u"SrcWidth"_s, u"QLineEdit"_s, QRect(152, 517, 50, 20), QString(), 12},
      {u"SrcHeight"_s, u"QLineEdit"_s, QRect(232, 517, 50, 20), QString(), 12},
      {u"XAxisLabel131"_s, u"QLabel"_s, QRect(32, 517, 116, 20), u"Width,Height:"_s, 12},
      {u"DestLeft"_s, u"QLineEdit"_s, QRect(368, 487, 50, 20), QString(), 12},
      {u"DestTop"_s, u"QLineEdit"_s, QRect(448, 487, 50, 20), QString(), 12},
      {u"DestWidth"_s, u"QLineEdit"_s, QRect(368, 517, 50, 20), QString(), 12},
      {u"DestHeight"_s, u"QLineEdit"_s, QRect(448, 517, 50, 20), QString(), 12},
      {u"StaticText1"_s, u"QLabel"_s, QRect(152, 465, 147, 15), u"Source"_s, 10},
      {u"StaticText2"_s, u"QLabel"_s, QRect(368, 465, 147, 15), u"Destination"_s, 10},
      {u"InitPictureBtn"_s, u"QPushButton"_s, QRect(440, 579, 80, 20), u"Reset"_s, 12},
      {u"PictureSaveSettings"_s, u"QPushButton"_s, QRect(169, 579, 120, 20), u"Save Settings..."_s, 12},
      {u"PictureLoadSettings"_s, u"QPushButton"_s, QRect(304, 579, 120, 20), u"Load Settings..."_s, 12},
      {u"SrcLeftArrows"_s, u"UpDownArrows"_s, QRect(208, 486, 13, 23), QString(), 0},
      {u"SrcTopArrows"_s, u"UpDownArrows"_s, QRect(288, 486, 13, 23), QString(), 0},
      {u"SrcWidthArrows"_s, u"UpDownArrows"_s, QRect(208, 516, 13, 23), QString(), 0},
      {u"SrcHeightArrows"_s, u"UpDownArrows"_s, QRect(288, 516, 13, 23), QString(), 0},
      {u"DestLeftArrows"_s, u"UpDownArrows"_s, QRect(424, 486, 13, 23), QString(), 0},
      {u"DestTopArrows"_s, u"UpDownArrows"_s, QRect(504, 486, 13, 23), QString(), 0},
      {u"DestWidthArrows"_s, u"UpDownArrows"_s, QRect(424, 516, 13, 23), QString(), 0},
      {u"DestHeightArrows"_s, u"UpDownArrows"_s, QRect(504, 516, 13, 23), QString(), 0},
      {u"GroupBoxTop1111"_s, u"QGroupBox"_s, QRect(20, 294, 510, 147), u"Dose-Response"_s, 12},
      {u"NumYLogs"_s, u"QLineEdit"_s, QRect(155, 412, 60, 20), QString(), 12},
      {u"YlogsLabel"_s, u"QLabel"_s, QRect(32, 412, 111, 20), u"Number of logs:"_s, 12},
      {u"AlphaCheckBox"_s, u"QCheckBox"_s, QRect(250, 353, 75, 20), u"Alpha"_s, 12},
      {u"BetaCheckBox"_s, u"QCheckBox"_s, QRect(335, 353, 75, 20), u"Beta"_s, 12},
      {u"LQCheckBox"_s, u"QCheckBox"_s, QRect(250, 382, 75, 20), u"LQ"_s, 12},
      {u"LQLCheckBox"_s, u"QCheckBox"_s, QRect(335, 382, 75, 20), u"LQ-L"_s, 12},
      {u"DataCheckBox"_s, u"QCheckBox"_s, QRect(250, 412, 102, 20), u"Data points"_s, 12},
      {u"DataButton"_s, u"QPushButton"_s, QRect(380, 412, 140, 20), u"Open Data File..."_s, 12},
      {u"AlphaField"_s, u"QLineEdit"_s, QRect(155, 322, 60, 20), QString(), 12},
      {u"XAxisLabel1"_s, u"QLabel"_s, QRect(32, 322, 111, 20), u"Alpha:"_s, 12},
      {u"DTField"_s, u"QLineEdit"_s, QRect(155, 382, 60, 20), QString(), 12},
      {u"AlphaBetaField"_s, u"QLineEdit"_s, QRect(155, 352, 60, 20), QString(), 12},
      {u"AlphaBetaCanvas"_s, u"Canvas"_s, QRect(32, 352, 30, 20), QString(), 0},
      {u"XAxisLabel12"_s, u"QLabel"_s, QRect(250, 322, 32, 20), u"Plot:"_s, 12},
      {u"LQLXCheckBox"_s, u"QCheckBox"_s, QRect(420, 382, 75, 20), u"LQ-Lx"_s, 12},
      {u"nCheckBox"_s, u"QCheckBox"_s, QRect(420, 353, 75, 20), u"n"_s, 12},
      {u"DTCanvas"_s, u"Canvas"_s, QRect(32, 382, 30, 20), QString(), 0},
      {u"XAxisLabel1411"_s, u"QLabel"_s, QRect(417, 322, 28, 20), u"k:"_s, 12},
      {u"DTkField"_s, u"QLineEdit"_s, QRect(450, 320, 50, 20), QString(), 12},
      {u"StaticText3"_s, u"QLabel"_s, QRect(290, 321, 60, 20), u"gamma:"_s, 0},
      {u"GARatioField"_s, u"QLabel"_s, QRect(358, 322, 59, 20), QString(), 0},
      {u"NumYLogsArrows"_s, u"UpDownArrows"_s, QRect(221, 411, 13, 23), QString(), 0},
      {u"AlphaArrows"_s, u"UpDownArrows"_s, QRect(221, 321, 13, 23), QString(), 0},
      {u"DTArrows"_s, u"UpDownArrows"_s, QRect(221, 381, 13, 23), QString(), 0},
      {u"AlphaBetaArrows"_s, u"UpDownArrows"_s, QRect(221, 351, 13, 23), QString(), 0},
      {u"DTkArrows"_s, u"UpDownArrows"_s, QRect(509, 319, 20, 22), QString(), 0},
      {u"GroupBox1"_s, u"QGroupBox"_s, QRect(548, 7, 233, 86), u"Plot"_s, 12},
      {u"AcuteCheckBox"_s, u"QCheckBox"_s, QRect(560, 32, 60, 20), u"Acute"_s, 12},
      {u"LateCheckBox"_s, u"QCheckBox"_s, QRect(630, 32, 55, 20), u"Late"_s, 12},
      {u"LegendCheckBox"_s, u"QCheckBox"_s, QRect(560, 62, 75, 20), u"Legend"_s, 12},
      {u"DpFCheckBox"_s, u"QCheckBox"_s, QRect(700, 32, 52, 20), u"DpF"_s, 12},
      {u"GroupBoxTop1"_s, u"QGroupBox"_s, QRect(20, 7, 510, 86), u"X axis"_s, 12},
      {u"NumF"_s, u"QLineEdit"_s, QRect(276, 62, 50, 20), QString(), 12},
      {u"NumFLabel1"_s, u"QLabel"_s, QRect(126, 62, 35, 20), u"From"_s, 12},
      {u"FirstF"_s, u"QLineEdit"_s, QRect(170, 62, 50, 20), QString(), 12},
      {u"NumFLabel11"_s, u"QLabel"_s, QRect(246, 62, 25, 20), u"to"_s, 12},
      // Wide enough for its longest caption, "Dose/Fraction (Gy):", which the
      // 90 pixels of the original table cut to "Dose/Fraction (".
      {u"XAxisLabel"_s, u"QLabel"_s, QRect(131, 33, 160, 20), QString(), 12},
      {u"xmajorCheckBox"_s, u"QCheckBox"_s, QRect(390, 33, 65, 20), u"Major"_s, 12},
      {u"xminorCheckBox"_s, u"QCheckBox"_s, QRect(465, 33, 60, 20), u"Minor"_s, 12},
      {u"NumFLabel1151"_s, u"QLabel"_s, QRect(420, 62, 28, 20), u"by"_s, 12},
      {u"xmajorIncr"_s, u"QLineEdit"_s, QRect(453, 62, 50, 20), QString(), 12},
      {u"NumFArrows"_s, u"UpDownArrows"_s, QRect(332, 61, 13, 23), QString(), 0},
      {u"FirstFArrows"_s, u"UpDownArrows"_s, QRect(226, 61, 13, 23), QString(), 0},
      {u"xmajorIncrArrows"_s, u"UpDownArrows"_s, QRect(509, 61, 13, 23), QString(), 0},
      {u"XRangeAuto"_s, u"QRadioButton"_s, QRect(33, 33, 90, 20), u"Automatic"_s, 12},
      {u"XRangeManual"_s, u"QRadioButton"_s, QRect(33, 62, 75, 20), u"Manual:"_s, 12},
      {u"GroupBoxTop111"_s, u"QGroupBox"_s, QRect(548, 96, 233, 86), u"Misc."_s, 12},
      {u"LateF"_s, u"QLineEdit"_s, QRect(708, 121, 40, 20), QString(), 12},
      {u"DRFCheckBox"_s, u"QCheckBox"_s, QRect(560, 122, 140, 20), u"Dose reduction F="_s, 12},
      {u"LateFArrows"_s, u"UpDownArrows"_s, QRect(754, 120, 13, 23), QString(), 0},
      {u"XBEDCheckBox"_s, u"QCheckBox"_s, QRect(560, 150, 140, 20), u"Plot NTCP vs BED"_s, 12},
      {u"GroupBoxTop11"_s, u"QGroupBox"_s, QRect(20, 96, 510, 86), u"Y axis"_s, 12},
      {u"YRangeAuto"_s, u"QRadioButton"_s, QRect(32, 121, 90, 20), u"Automatic"_s, 12},
      {u"YRangeManual"_s, u"QRadioButton"_s, QRect(32, 151, 75, 20), u"Manual:"_s, 12},
      {u"HiBED"_s, u"QLineEdit"_s, QRect(276, 151, 50, 20), QString(), 12},
      {u"NumFLabel113"_s, u"QLabel"_s, QRect(126, 151, 35, 20), u"From"_s, 12},
      {u"LowBED"_s, u"QLineEdit"_s, QRect(170, 151, 50, 20), QString(), 12},
      {u"NumFLabel111"_s, u"QLabel"_s, QRect(246, 151, 25, 20), u"to"_s, 12},
      {u"NumFLabel115"_s, u"QLabel"_s, QRect(388, 151, 60, 20), u"Divisions"_s, 12},
      {u"PlotDivisions"_s, u"QLineEdit"_s, QRect(453, 151, 50, 20), QString(), 12},
      {u"ymajorCheckBox"_s, u"QCheckBox"_s, QRect(390, 121, 65, 20), u"Major"_s, 12},
      {u"yminorCheckBox"_s, u"QCheckBox"_s, QRect(465, 121, 60, 20), u"Minor"_s, 12},
      {u"HiBEDArrows"_s, u"UpDownArrows"_s, QRect(332, 150, 13, 23), QString(), 0},
      {u"LowBEDArrows"_s, u"UpDownArrows"_s, QRect(226, 150, 13, 23), QString(), 0},
      {u"PlotDivisionsArrows"_s, u"UpDownArrows"_s, QRect(509, 150, 13, 23), QString(), 0},
      {u"GroupBoxTop"_s, u"QGroupBox"_s, QRect(20, 185, 510, 106), u"Colors"_s, 12},
      {u"AcuteColor"_s, u"Canvas"_s, QRect(232, 215, 18, 18), QString(), 0},
      {u"LateColor"_s, u"Canvas"_s, QRect(272, 215, 18, 18), QString(), 0},
      {u"Late2Color"_s, u"Canvas"_s, QRect(292, 215, 18, 18), QString(), 0},
      {u"DefaultColors"_s, u"BevelButton"_s, QRect(33, 215, 65, 18), u"Std Colors"_s, 10},
      {u"BEDColor0"_s, u"Canvas"_s, QRect(322, 215, 18, 18), QString(), 0},
      {u"BEDColor1"_s, u"Canvas"_s, QRect(342, 215, 18, 18), QString(), 0},
      {u"BEDColor2"_s, u"Canvas"_s, QRect(362, 215, 18, 18), QString(), 0},
      {u"BEDColor3"_s, u"Canvas"_s, QRect(382, 215, 18, 18), QString(), 0},
      {u"BEDColor4"_s, u"Canvas"_s, QRect(402, 215, 18, 18), QString(), 0},
      {u"BEDColor5"_s, u"Canvas"_s, QRect(422, 215, 18, 18), QString(), 0},
      {u"BEDColor6"_s, u"Canvas"_s, QRect(442, 215, 18, 18), QString(), 0},
      {u"BEDColor7"_s, u"Canvas"_s, QRect(462, 215, 18, 18), QString(), 0},
      {u"BEDColor8"_s, u"Canvas"_s, QRect(482, 215, 18, 18), QString(), 0},
      {u"BEDColor9"_s, u"Canvas"_s, QRect(502, 215, 18, 18), QString(), 0},
      {u"AllBlack"_s, u"BevelButton"_s, QRect(104, 215, 45, 18), u"Black"_s, 10},
      {u"Acute2Color"_s, u"Canvas"_s, QRect(252, 215, 18, 18), QString(), 0},
      {u"Separator1"_s, u"Separator"_s, QRect(312, 215, 8, 70), QString(), 0},
      {u"Separator2"_s, u"Separator"_s, QRect(222, 215, 8, 70), QString(), 0},
      {u"GridColor"_s, u"Canvas"_s, QRect(202, 215, 18, 18), QString(), 0},
      {u"DarkGridColor"_s, u"Canvas"_s, QRect(182, 215, 18, 18), QString(), 0},
      {u"Separator3"_s, u"Separator"_s, QRect(171, 215, 8, 20), QString(), 0},
      {u"AcuteHeavyCheckbox"_s, u"QCheckBox"_s, QRect(232, 239, 18, 18), u""_s, 12},
      {u"NumFLabel11411"_s, u"QLabel"_s, QRect(33, 239, 111, 20), u"Heavy line:"_s, 12},
      {u"LateHeavyCheckbox"_s, u"QCheckBox"_s, QRect(272, 239, 18, 18), u""_s, 12},
      {u"Late2HeavyCheckbox"_s, u"QCheckBox"_s, QRect(292, 239, 18, 18), u""_s, 12},
      {u"Acute2HeavyCheckbox"_s, u"QCheckBox"_s, QRect(252, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy0"_s, u"QCheckBox"_s, QRect(322, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy1"_s, u"QCheckBox"_s, QRect(342, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy2"_s, u"QCheckBox"_s, QRect(362, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy3"_s, u"QCheckBox"_s, QRect(382, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy4"_s, u"QCheckBox"_s, QRect(402, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy5"_s, u"QCheckBox"_s, QRect(422, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy6"_s, u"QCheckBox"_s, QRect(442, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy7"_s, u"QCheckBox"_s, QRect(462, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy8"_s, u"QCheckBox"_s, QRect(482, 239, 18, 18), u""_s, 12},
      {u"BEDHeavy9"_s, u"QCheckBox"_s, QRect(502, 239, 18, 18), u""_s, 12},
      {u"NumFLabel114111"_s, u"QLabel"_s, QRect(33, 263, 111, 20), u"Dashed line:"_s, 12},
      {u"AcuteDashedCheckbox"_s, u"QCheckBox"_s, QRect(232, 263, 18, 18), u""_s, 12},
      {u"Acute2DashedCheckbox"_s, u"QCheckBox"_s, QRect(252, 263, 18, 18), u""_s, 12},
      {u"LateDashedCheckbox"_s, u"QCheckBox"_s, QRect(272, 263, 18, 18), u""_s, 12},
      {u"Late2DashedCheckbox"_s, u"QCheckBox"_s, QRect(292, 263, 18, 18), u""_s, 12},
      {u"BEDDashed0"_s, u"QCheckBox"_s, QRect(322, 263, 18, 18), u""_s, 12},
      {u"BEDDashed1"_s, u"QCheckBox"_s, QRect(342, 263, 18, 18), u""_s, 12},
      {u"BEDDashed2"_s, u"QCheckBox"_s, QRect(362, 263, 18, 18), u""_s, 12},
      {u"BEDDashed3"_s, u"QCheckBox"_s, QRect(382, 263, 18, 18), u""_s, 12},
      {u"BEDDashed4"_s, u"QCheckBox"_s, QRect(402, 263, 18, 18), u""_s, 12},
      {u"BEDDashed5"_s, u"QCheckBox"_s, QRect(422, 263, 18, 18), u""_s, 12},
      {u"BEDDashed6"_s, u"QCheckBox"_s, QRect(442, 263, 18, 18), u""_s, 12},
      {u"BEDDashed7"_s, u"QCheckBox"_s, QRect(462, 263, 18, 18), u""_s, 12},
      {u"BEDDashed8"_s, u"QCheckBox"_s, QRect(482, 263, 18, 18), u""_s, 12},
      {u"BEDDashed9"_s, u"QCheckBox"_s, QRect(502, 263, 18, 18), u""_s, 12},
      {u"OKButton"_s, u"QPushButton"_s, QRect(701, 621, 80, 20), u"OK"_s, 12},
      {u"CancelButton"_s, u"QPushButton"_s, QRect(608, 621, 80, 20), u"Cancel"_s, 12},
      {u"DefaultButton"_s, u"QPushButton"_s, QRect(20, 621, 80, 20), u"Defaults"_s, 12},
  };
  return expected;
}

// The help texts by control name, spelled as in Expected(). Controls such as YaxisTDmax and the
// arrows have no entry. Both tables go to CompareHelpTags() together, so a control that is renamed
// has to be renamed in both.
const QHash<QString, QString> &HelpTags() {
  static const QHash<QString, QString> tags = {
      {u"DataIndexMenu"_s, u"Permits multiple isoeffect curves to be stored."_s},
      {u"DataIndexCopy"_s,
       u"Copies all current plot settings to the selected curve # and enables for multi curve plotting."_s},
      {u"NumXLogs"_s, u"The number of logs to plot."_s},
      {u"picCheckBox"_s, u"Draw the background picture."_s},
      {u"PictureButton"_s,
       u"Open a background picture for the dose-response plot. Use to compare Qel dose-response curves with published dose-response and survival curves."_s},
      {u"SrcLeft"_s, u"Copy from source image left pixel."_s},
      {u"SrcTop"_s, u"Copy from source image top pixel."_s},
      {u"SrcWidth"_s, u"Copy from source image width pixels."_s},
      {u"SrcHeight"_s, u"Copy from source image height pixels."_s},
      {u"DestLeft"_s, u"Destination left offset as a fraction of plot width."_s},
      {u"DestTop"_s, u"Destination top offset as a fraction of plot height."_s},
      {u"DestWidth"_s, u"Destination width as a fraction of plot width."_s},
      {u"DestHeight"_s, u"Destination height as a fraction of plot height."_s},
      {u"InitPictureBtn"_s,
       u"Reset the source to the true picture size and the destination to the current plot size."_s},
      {u"NumYLogs"_s, u"The number of logs to plot."_s},
      {u"AlphaCheckBox"_s, u"Plot alpha term."_s},
      {u"BetaCheckBox"_s, u"Plot Beta term."_s},
      {u"LQCheckBox"_s, u"Plot LQ."_s},
      {u"LQLCheckBox"_s, u"Plot LQ-L."_s},
      {u"DataCheckBox"_s, u"Include survival data."_s},
      {u"DataButton"_s, u"Open a data point file."_s},
      {u"AlphaField"_s, u"The alpha cell kill per Gy."_s},
      {u"DTField"_s, u"DT is the dose at which to transition from LQ to Linear model at high dose."_s},
      {u"AlphaBetaField"_s, u"The alpha/beta ratio to plot."_s},
      {u"LQLXCheckBox"_s, u"Plot LQ-L extrapolation."_s},
      {u"nCheckBox"_s, u"Plot n extrapolation."_s},
      {u"AcuteCheckBox"_s, u"Plot BED only for acute reactions."_s},
      {u"LateCheckBox"_s, u"Plot BED only for late reactions."_s},
      {u"LegendCheckBox"_s, u"Include legend."_s},
      {u"NumF"_s, u"The last fraction to plot."_s},
      {u"FirstF"_s, u"The 1st fraction to plot."_s},
      {u"LateF"_s,
       u"The fractional amount that dose to normal tissues is reduced (e.g by IMRT delivery) compared to the dose prescribed to the planned target volume."_s},
      {u"HiBED"_s, u"The upper BED range to plot."_s},
      {u"LowBED"_s, u"The lower BED range to plot."_s},
      {u"PlotDivisions"_s, u"The number of Y axis major divisions."_s},
      {u"DefaultColors"_s, u"Resets the default plot colors."_s},
      {u"AllBlack"_s, u"Sets all plot colors to black for printing for publication."_s},
      {u"AcuteHeavyCheckbox"_s, u"Draw heavy line."_s},
      {u"LateHeavyCheckbox"_s, u"Draw heavy line."_s},
      {u"Late2HeavyCheckbox"_s, u"Draw heavy line."_s},
      {u"Acute2HeavyCheckbox"_s, u"Draw heavy line."_s},
      {u"BEDHeavy0"_s, u"Draw heavy line."_s},
      {u"BEDHeavy1"_s, u"Draw heavy line."_s},
      {u"BEDHeavy2"_s, u"Draw heavy line."_s},
      {u"BEDHeavy3"_s, u"Draw heavy line."_s},
      {u"BEDHeavy4"_s, u"Draw heavy line."_s},
      {u"BEDHeavy5"_s, u"Draw heavy line."_s},
      {u"BEDHeavy6"_s, u"Draw heavy line."_s},
      {u"BEDHeavy7"_s, u"Draw heavy line."_s},
      {u"BEDHeavy8"_s, u"Draw heavy line."_s},
      {u"BEDHeavy9"_s, u"Draw heavy line."_s},
  };
  return tags;
}

} // namespace

// One TestEnv and one parent widget serve the whole run, while the dialog is made anew by Open().
// The dialog is reached through static functions, so a test must not rely on one that an earlier
// test left behind, nor go on using a pointer after the next Open().
class TestPlotSettingsWndw : public QObject {
  Q_OBJECT
  std::unique_ptr<TestEnv> mEnv;
  std::unique_ptr<QWidget> mGraphs; // stands for the Graphs window the dialog opens over
  // What the Graphs window is handed to draw from: the dialog's copies, or
  // nothing (the plan's own).
  std::optional<PlotPreview> mShown;

  // Gives a newly made, open dialog over mGraphs. Calling it again within a test deletes the
  // dialog from before, so pointers to it or to its controls are dead from then on.
  PlotSettingsWndw *Open() {
    // A dialog that is still there holds copies taken when it was opened. Deleting it makes the
    // next one start from the plan's present settings, which tests that edit the plan between two
    // calls depend on.
    if (PlotSettingsWndw::current())
      delete PlotSettingsWndw::current();
    PlotSettingsWndw *w = PlotSettingsWndw::instance(mGraphs.get());
    // open() returns while the dialog is up, so the test goes on to operate it. The result of the
    // wait is dropped: a window that is slow to appear does not fail the test at this point.
    w->open();
    (void)QTest::qWaitForWindowExposed(w);
    // Beeps and messages are counted from here, so a test that expects an exact list of messages
    // sees those of its own actions and none from the opening.
    mEnv->ui.Clear();
    return w;
  }
  // Looks the field up by its object name at whatever depth it sits, as the data rows name their
  // fields in text. The result is null for a name that does not exist, which is why the callers
  // check it before use.
  QLineEdit *Field(PlotSettingsWndw *w, const QString &name) { return w->findChild<QLineEdit *>(name); }
  UpDownArrows *Arrows(PlotSettingsWndw *w, const QString &name) { return w->findChild<UpDownArrows *>(name); }
  QCheckBox *Box(PlotSettingsWndw *w, const QString &name) { return w->findChild<QCheckBox *>(name); }
  // Presses near the top left corner and not in the middle. A check box or radio button reacts on
  // its indicator and text, and the middle of a wide one with a short text can lie beyond both.
  // The smallest controls clicked are 18 by 18, so the point 5, 5 is still inside them.
  void Click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5)); }
  // Typed into a field, the entry ended with Return.
  static void Enter(QLineEdit *field, const QString &text) {
    // Replaces the whole text, so the new value is not appended to the one shown.
    TypeOver(field, text);
    // Return is what ends the entry. Without it the typed text would stay pending and Settings()
    // or Biology() would still give the value from before.
    QTest::keyClick(field, Qt::Key_Return);
  }

private slots:
  // Runs once, before the first init(). TestEnv comes first because the steps after it already use
  // the program's state and make a window.
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    ResetProgramState();
    // A plain widget will do as the parent, since nothing is drawn in these tests: what the Graphs
    // window would be given is checked through mShown.
    mGraphs = std::make_unique<QWidget>();
    mGraphs->resize(400, 300);
    mGraphs->show();
    // The connection lasts for the whole run, so mShown follows whichever dialog is open. The
    // value is an optional: filled while a dialog offers its copies, empty once the plan's own
    // settings are to be drawn again.
    connect(&PlanEvents::Get(), &PlanEvents::plotPreviewChanged, this,
            [this](const std::optional<PlotPreview> &preview) { mShown = preview; });
  }
  // Runs before each test function and again before each row of a data-driven one, so no row sees
  // the edits of the row before it. mShown is not cleared here; the tests that read it open a
  // dialog first.
  void init() {
    ResetProgramState();
    // The totals are results computed from the plan. Recomputing after the reset makes TotalsNow()
    // belong to the reset plan and not to what the last test left.
    OpenPlan::Get().Recompute();
  }
  // Runs after a failed test too. A failed check returns from the test at once, which can leave
  // the application-modal dialog open and holding back input to other windows, so it is deleted
  // here and not at the end of each test.
  void cleanup() {
    if (PlotSettingsWndw::current())
      delete PlotSettingsWndw::current();
  }
  void cleanupTestCase() {
    // The reverse of the order in initTestCase(): the widget, and with it whatever children it
    // still has, goes while the environment is still there.
    mGraphs.reset();
    mEnv.reset();
  }

  // ---- Layout ----

  void controlsMatchTheLayout() {
    PlotSettingsWndw *w = Open();
    // Fixes the size of the table itself, so that a control and its row cannot both disappear
    // without a failure.
    QCOMPARE(Expected().size(), 161);
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(w, Expected()));
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(w, Expected(), HelpTags()));
    QCOMPARE(w->objectName(), u"PlotSettingsWndw"_s);
    QCOMPARE(w->windowTitle(), u"Plot Settings"_s);
    QCOMPARE(w->size(), QSize(801, 661));
    // Equal limits mean that the user cannot resize the dialog, which the fixed rectangles of the
    // table rely on.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->parentWidget(), mGraphs.get());
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    QVERIFY(w->XAxisLabel12()->font().bold());
    // The sixteen entries, 0 to 15, are the indices into gIsoEffectPlotData: choosing row 3
    // selects element 3, as storedCurves() checks.
    QCOMPARE(w->DataIndexMenu()->count(), 16);
    QCOMPARE(w->DataIndexMenu()->itemText(0), u"0"_s);
    QCOMPARE(w->DataIndexMenu()->itemText(15), u"15"_s);
    // Source and destination fields are told apart by their background, light cyan for the source
    // and light yellow for the destination. One field of each set is sampled.
    QCOMPARE(w->SrcLeft()->palette().color(QPalette::Base), QColor(224, 255, 255));
    QCOMPARE(w->DestHeight()->palette().color(QPalette::Base), QColor(255, 255, 224));
    // Because the arrows take no focus, a click on them leaves the keyboard focus where it was.
    QCOMPARE(w->NumFArrows()->focusPolicy(), Qt::NoFocus);
    // The last value before the first, the arrows never.
    QCOMPARE(FocusOrder(w->NumF(), {u"NumF"_s, u"FirstF"_s, u"xmajorCheckBox"_s, u"xminorCheckBox"_s, u"xmajorIncr"_s,
                                    u"XRangeAuto"_s, u"XRangeManual"_s}),
             QStringList({u"NumF"_s, u"FirstF"_s, u"xmajorCheckBox"_s, u"xminorCheckBox"_s, u"xmajorIncr"_s,
                          u"XRangeAuto"_s, u"XRangeManual"_s}));
    // Opened, it shows the settings.
    QCOMPARE(w->NumF()->text(), u"50"_s);
    // Texts are compared and not numbers, because each field has its own number of decimals: none
    // for the fractions, two for the Y range and for F, five for alpha/beta.
    QCOMPARE(w->HiBED()->text(), u"200.00"_s);
    QCOMPARE(w->LateF()->text(), u"1.00"_s);
    QCOMPARE(w->AlphaBetaField()->text(), u"10.00000"_s);
    QVERIFY(w->YRangeAuto()->isChecked());
    QVERIFY(w->XRangeManual()->isChecked());
    QVERIFY(!w->DTField()->isEnabled()); // DT follows alpha/beta
    QVERIFY(!w->DTCanvas()->isEnabled());
    QVERIFY(w->AlphaBetaField()->isEnabled());
    QCOMPARE(w->XAxisLabel()->text(), u"Fractions:"_s);
  }

  // ---- Arrows ----

  void arrows_data() {
    // Each row names a field, the value to start from, the half of the arrows to click and whether
    // Control is held. The list holds one text per click, so its length is also the number of
    // clicks.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start"); // typed first; empty: as opened
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QStringList>("shown"); // after each of the clicks
    const auto row = [](const char *name, const char *field, const char *start, bool up, bool control,
                        QStringList shown) {
      QTest::newRow(name) << QString::fromUtf8(field) << QString::fromUtf8(start) << up << control << shown;
    };
    // The arrows of this field stop at 100, although a typed value may go up to 200. From a typed
    // 150 the up arrow therefore goes back to 100, while the down arrow takes its usual step to
    // 149.
    row("to holds at 100", "NumF", "100", true, false, {u"100"_s});
    row("to holds at 1", "NumF", "1", false, false, {u"1"_s});
    row("to typed beyond steps to the limit", "NumF", "150", true, false, {u"100"_s});
    row("to typed beyond steps down from it", "NumF", "150", false, false, {u"149"_s});
    row("from holds at 0", "FirstF", "0", false, false, {u"0"_s});
    // Control makes the step five times as large here, so 10 becomes 15 and not 11.
    row("from with Control", "FirstF", "10", true, true, {u"15"_s});
    row("divisions hold at 2", "PlotDivisions", "2", false, false, {u"2"_s});
    row("increment holds at 1000", "xmajorIncr", "1000", true, false, {u"1000"_s});
    // The step depends on the value before the click: 1 from 10 upwards, 0.1 from 1 to below 10,
    // and 0.01 below 1. So 10 goes down to 9.00 and then to 8.90, 1 goes to 0.90 and then to 0.89,
    // and 9.95 goes up by 0.1 to 10.05 and then by 1 to 11.05.
    row("Y top down into the units", "HiBED", "10", false, false, {u"9.00"_s, u"8.90"_s});
    row("Y top down into the tenths", "HiBED", "1", false, false, {u"0.90"_s, u"0.89"_s});
    row("Y top holds at 0.01", "HiBED", "0.01", false, false, {u"0.01"_s});
    row("Y top up across 10", "HiBED", "9.95", true, false, {u"10.05"_s, u"11.05"_s});
    // Control multiplies the step that belongs to the value by five: 5 goes up by 5 x 0.1 to 5.50,
    // and 0.5 goes down by 5 x 0.01 to 0.45.
    row("Y top with Control below 10", "HiBED", "5", true, true, {u"5.50"_s});
    row("Y top with Control below 1", "HiBED", "0.5", false, true, {u"0.45"_s});
    row("Y bottom", "LowBED", "", true, false, {u"1.0"_s});
    row("F holds at 2", "LateF", "2", true, false, {u"2.00"_s});
    row("F holds at 0.01", "LateF", "0.01", false, false, {u"0.01"_s});
    // The field opens at 1.00, and five steps of 0.01 lead to 0.95.
    row("F with Control", "LateF", "", false, true, {u"0.95"_s});
    row("Y logs hold at 1", "NumYLogs", "1", false, false, {u"1"_s});
    row("Y logs hold at 30", "NumYLogs", "30", true, false, {u"30"_s});
    row("X logs with Control", "NumXLogs", "", true, true, {u"7"_s});
    // For alpha Control makes the step finer instead of larger: 0.001 goes up by 0.001 to 0.00200.
    // The next row shows 0.001 to be the arrows' lower limit as well.
    row("alpha finer with Control", "AlphaField", "0.001", true, true, {u"0.00200"_s});
    row("alpha holds at 0.001", "AlphaField", "0.001", false, false, {u"0.00100"_s});
    // The same rule as for a fraction count typed beyond the arrows: up from 100 goes to their
    // limit of 30, down takes one step of 0.01 to 99.99.
    row("alpha/beta typed 100 up", "AlphaBetaField", "100", true, false, {u"30.00000"_s});
    row("alpha/beta typed 100 down", "AlphaBetaField", "100", false, false, {u"99.99000"_s});
    row("k", "DTkField", "", true, true, {u"1.050"_s});
    row("source left below 0", "SrcLeft", "", false, false, {u"-1"_s});
    // A step that would pass the limit ends on it. With Control the step is five, so 998 would
    // become 1003 and is held at 1000.
    row("source left with Control to 1000", "SrcLeft", "998", true, true, {u"1000"_s});
    row("destination width holds at 0.1", "DestWidth", "0.1", false, false, {u"0.100"_s});
    row("destination width with Control", "DestWidth", "0.103", false, true, {u"0.100"_s});
  }
  void arrows() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(bool, control);
    QFETCH(QStringList, shown);
    PlotSettingsWndw *w = Open();
    QLineEdit *f = Field(w, field);
    QVERIFY(f);
    if (!start.isEmpty())
      Enter(f, start);
    // Whatever typing the start value caused is dropped, so the count of beeps at the end belongs
    // to the arrow clicks.
    mEnv->ui.Clear();
    // Derives the arrows' name from the field's: an ending "Field" of five letters is cut off and
    // "Arrows" is added. AlphaField gives AlphaArrows, while HiBED has no such ending and gives
    // HiBEDArrows. A new row works as long as its controls follow this pattern.
    UpDownArrows *a = Arrows(w, field == u"NumF"_s ? u"NumFArrows"_s
                                                   : field.chopped(field.endsWith(u"Field"_s) ? 5 : 0) + u"Arrows"_s);
    QVERIFY(a);
    // The text is compared after each click and not just at the end, as the step may change from
    // one click to the next.
    for (const QString &text : shown) {
      ClickArrowHalf(a, up, control);
      QCOMPARE(f->text(), text);
    }
    // Running into a limit is silent, unlike a typed value beyond the range, which beeps.
    QCOMPARE(mEnv->ui.beeps, 0);
    // The value kept is the one shown.
    QCOMPARE(w->Rows()->Shown(field), shown.last());
  }

  // ---- Refused entries ----

  void refusedEntries_data() {
    // The third column is the text the field must return to, which is the value in use when the
    // dialog opened.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message"); // empty: a beep alone
    const auto row = [](const char *name, const char *field, const char *text, const char *shown,
                        QString message = {}) {
      QTest::newRow(name) << QString::fromUtf8(field) << QString::fromUtf8(text) << QString::fromUtf8(shown) << message;
    };
    // The limits of the two ends of the X range depend on each other. With 50 as the end the start
    // may be at most 49, and with 0 as the start the end must be at least 1, so equal ends are
    // refused as well as reversed ones.
    row("from equal to to", "FirstF", "50", "0", u"The start of the X range must lie between 0 and 49."_s);
    row("to equal to from", "NumF", "0", "50", u"The end of the X range must lie between 1 and 200."_s);
    row("a reversed X range", "FirstF", "80", "0", u"The start of the X range must lie between 0 and 49."_s);
    row("99999 fractions", "NumF", "99999", "50", u"The end of the X range must lie between 1 and 200."_s);
    // This row gives no message, so a beep alone is expected: the value is refused for its
    // relation to the top of the range, which stands at 200.
    row("Y bottom equal to top", "LowBED", "200", "0.0");
    row("Y top equal to bottom", "HiBED", "0", "200.00", u"The top of the Y range must lie between 0.01 and 10000."_s);
    row("Y top of 999999999", "HiBED", "999999999", "200.00",
        u"The top of the Y range must lie between 0.01 and 10000."_s);
    row("no divisions", "PlotDivisions", "0", "10", u"The number of divisions must lie between 1 and 100."_s);
    row("no increment", "xmajorIncr", "0", "5", u"The increment must lie between 1 and 1000."_s);
    row("99 decades", "NumYLogs", "99", "12", u"The number of Y logs must lie between 1 and 30."_s);
    row("alpha/beta 0", "AlphaBetaField", "0", "10.00000", PlausibleRangeMessage(Quantity::AlphaBeta));
    row("alpha/beta above its range", "AlphaBetaField", "5000", "10.00000", PlausibleRangeMessage(Quantity::AlphaBeta));
    row("k 0", "DTkField", "0", "1.000", u"k must lie between 0.001 and 9.999."_s);
    // A fraction in a field for whole numbers is refused with a beep and no message, and is not
    // rounded to 12 or 13.
    row("a fraction of fractions", "NumF", "12.5", "50");
    row("a fraction of a pixel", "SrcLeft", "-2.5", "0");
    // The value still fits a 32-bit integer, so it is the field's own range that has to stop it.
    row("source far off the picture", "SrcLeft", "-2147483647", "0",
        u"The source left must lie between -32767 and 32767."_s);
    row("destination far off the plot", "DestTop", "-1000", "0.000",
        u"The destination top must lie between -10 and 10."_s);
  }
  void refusedEntries() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    PlotSettingsWndw *w = Open();
    // Both working copies are kept by value, to show at the end that a refused entry changed
    // neither of them.
    const PlotState plotBefore = w->Settings();
    const PlotBiology bioBefore = w->Biology();
    QLineEdit *f = Field(w, field);
    // Pasted whole, as the key filter would stop some of the keys.
    QApplication::setActiveWindow(w);
    // The field must hold the focus first, because losing it is what ends the entry further down.
    f->setFocus();
    // With everything selected, the inserted text takes the place of the old value.
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    f->insert(text);
    // Nothing is judged while the entry goes on.
    QCOMPARE(mEnv->ui.beeps, 0);
    QCOMPARE(f->text(), text);
    // Once the field is left, the value is refused and the one in use shown.
    QVERIFY(f->hasFocus());
    // Leaving the field ends the entry just as Return does in Enter(), so this test covers the
    // other way in which a value comes to be judged.
    f->clearFocus();
    QVERIFY(mEnv->ui.beeps > 0);
    // The list is compared whole: a refusal gives its one message or, where the row has none, no
    // message at all.
    QCOMPARE(mEnv->ui.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f->text(), shown);
    QVERIFY(w->Settings() == plotBefore);
    QVERIFY(w->Biology() == bioBefore);
  }

  // ---- The copy, OK, Cancel and Defaults ----

  void editsTheCopyUntilOK() {
    PlotSettingsWndw *w = Open();
    // The dialog publishes its copy as soon as it opens, before an edit has been made.
    QVERIFY(mShown && mShown->plot == w->Settings());
    Enter(w->NumF(), u"30"_s);
    Click(w->LegendCheckBox());
    QCOMPARE(w->Settings().gPlotLastX, 30);
    QVERIFY(!w->Settings().gPlotLegend);
    QCOMPARE(Plots().gPlotLastX, 50); // the plan's own settings wait for OK
    // Each accepted edit is published at once, so the graph can follow the dialog while the plan
    // still holds 50.
    QVERIFY(mShown && mShown->plot.gPlotLastX == 30);
    Click(w->OKButton());
    // A closed dialog may be gone already or may still exist hidden, so both are accepted.
    QVERIFY(!PlotSettingsWndw::current() || !PlotSettingsWndw::current()->isVisible());
    // An empty preview sends the drawing back to the plan's own settings, which by now hold the
    // values accepted with OK.
    QVERIFY(!mShown);
    QCOMPARE(Plots().gPlotLastX, 30);
    QVERIFY(!Plots().gPlotLegend);
  }

  // OK hands the copy to the plan's plot part, which tells the views once;
  // Cancel, and an OK that changed nothing, tell no one.
  void okTellsThePlotSettingsOnceCancelNever() {
    // The spy stays in place across all three dialogs, so its counts add up: 0 after Cancel, 1
    // after the OK with two edits, and still 1 after the OK without one.
    QSignalSpy changes(&OpenPlan::Get().Plot(), &PlotPart::changed);
    PlotSettingsWndw *w = Open();
    Enter(w->NumF(), u"30"_s);
    Click(w->CancelButton());
    QCOMPARE(changes.count(), 0);
    w = Open();
    Enter(w->NumF(), u"30"_s);
    Click(w->LegendCheckBox());
    QCOMPARE(changes.count(), 0);
    Click(w->OKButton());
    QCOMPARE(changes.count(), 1);
    // This dialog starts from the settings just accepted and nothing is edited, so its copy equals
    // the plan's and OK has no change to report.
    w = Open();
    Click(w->OKButton());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Plots().gPlotLastX, 30);
  }

  void cancelChangesNothing() {
    EditPlan([](PlanState &p) { p.gCourse[0].include = true; });
    OpenPlan::Get().Recompute();
    EditPlanBio([&](BiologyState &b) { b.gUse2ABAcute = false; }); // so that DT can be typed
    // The snapshots are taken after the plan has been prepared and before the dialog opens, so a
    // later difference can come from nothing but the dialog.
    const PlotState plotBefore = Plots();
    const BiologyState bioBefore = PlanBio();
    const PlanTotals totalsBefore = TotalsNow();
    const RegimenClass courseBefore = PlanNow().gCourse[PlanNow().gCourseNum];
    PlotSettingsWndw *w = Open();
    QVERIFY(w->DTField()->isEnabled());
    // The edits go through each kind of control: typed fields, check boxes, a radio button, the
    // picture reset, a colour and a stored curve. A new kind of setting belongs in this list, as
    // Cancel has to drop it too.
    Enter(w->NumF(), u"40"_s);
    Enter(w->HiBED(), u"150"_s);
    Enter(w->AlphaBetaField(), u"8"_s);
    Enter(w->DTField(), u"12"_s);
    Enter(w->DTkField(), u"1.5"_s);
    Enter(w->AlphaField(), u"0.25"_s);
    Enter(w->DestLeft(), u"-0.25"_s);
    Click(w->xmajorCheckBox());
    Click(w->BEDHeavy3());
    Click(w->XRangeAuto());
    Click(w->InitPictureBtn());
    // The colour question takes its answer from the queue, so the colour is put there before the
    // click.
    mEnv->ui.colorAnswers.push_back(QColor(1, 2, 3));
    Click(w->BEDColor2());
    Click(w->DataIndexCopy());
    // Proves that the edits did reach the copy. Without this check the test would also pass with a
    // dialog that ignored them all.
    QVERIFY(mShown && !(mShown->plot == plotBefore));
    QCOMPARE(mShown->biology, w->Biology());
    // The four typed values are in the copy, while RBE is still the one of the course, as none of
    // the edits above touches it.
    QCOMPARE(w->Biology(), (PlotBiology{.alpha = 0.25, .abRatio = 8, .DT = 12, .DTk = 1.5, .RBE = courseBefore.RBE}));
    // The plan waits for OK.
    QVERIFY(Plots() == plotBefore);
    QVERIFY(PlanBio() == bioBefore && TotalsNow() == totalsBefore);
    // The spy is made after the edits, so it counts what Cancel itself sets off.
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    Click(w->CancelButton());
    QCOMPARE(recomputes.count(), 0);
    QVERIFY(Plots() == plotBefore);
    QVERIFY(PlanBio() == bioBefore && TotalsNow() == totalsBefore);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].Alpha, courseBefore.Alpha);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].RBE, courseBefore.RBE);
    QVERIFY(!mShown);
  }

  void okTakesTheBiologyInOneRecompute() {
    // Switches off the rule that ties DT to alpha/beta. Otherwise the DT field is disabled and the
    // 12 below could not be typed.
    EditPlanBio([&](BiologyState &b) { b.gUse2ABAcute = false; });
    PlotSettingsWndw *w = Open();
    Enter(w->AlphaBetaField(), u"8"_s);
    Enter(w->DTField(), u"12"_s);
    Enter(w->DTkField(), u"1.5"_s);
    Enter(w->AlphaField(), u"0.25"_s);
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    Click(w->OKButton());
    // Four values change but the plan is recomputed once: OK hands them over together. Set one by
    // one with a recompute each, they would make the plan pass through mixtures of old and new
    // values.
    QCOMPARE(recomputes.count(), 1);
    QCOMPARE(GetABRatio(PlanBio(), true), 8.0);
    QCOMPARE(GetDTDose(PlanBio(), true), 12.0);
    QCOMPARE(GetDTkFactor(PlanBio(), true), 1.5);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].Alpha, 0.25);
  }

  // Escape and Return commonly close a dialog. Here neither may, and Return in particular has to
  // stay harmless because it is the key that ends an entry in a field.
  void escapeIsNoCancel() {
    PlotSettingsWndw *w = Open();
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(w->isVisible());
    QCOMPARE(PlotSettingsWndw::current(), w);
  }

  void defaultsSetTheirTenSettings() {
    // These four settings are outside the reach of Defaults. They get unusual values before the
    // dialog opens, so that it shows if the button resets them as well.
    EditPlots([&](PlotState &ps) {
      ps.gPlotXmajorIncr = 7;
      ps.gPlotXmajor = false;
      ps.gAcuteColor = QColor(9, 9, 9);
      ps.gPlotLegend = false;
    });
    PlotSettingsWndw *w = Open();
    Enter(w->NumF(), u"40"_s);
    Enter(w->FirstF(), u"3"_s);
    Enter(w->LowBED(), u"5"_s);
    Enter(w->HiBED(), u"50"_s);
    Enter(w->PlotDivisions(), u"4"_s);
    Enter(w->LateF(), u"0.5"_s);
    Click(w->AcuteCheckBox());
    Click(w->YRangeManual());
    Click(w->XRangeAuto());
    // The expected state is the edited copy with ResetPlotDefaults() applied. Comparing whole
    // states then shows both that the defaults were set and that nothing else moved.
    PlotState expected = w->Settings();
    ResetPlotDefaults(expected);
    Click(w->DefaultButton());
    QVERIFY(w->Settings() == expected);
    // The checks from here on name their values and so do not depend on ResetPlotDefaults(), which
    // the comparison above does. First come the four settings that must survive, then the fields
    // that must show the defaults.
    QCOMPARE(w->Settings().gPlotXmajorIncr, 7);
    QVERIFY(!w->Settings().gPlotXmajor);
    QVERIFY(!w->Settings().gPlotLegend);
    QCOMPARE(w->Settings().gAcuteColor, QColor(9, 9, 9));
    QCOMPARE(w->NumF()->text(), u"50"_s);
    QCOMPARE(w->HiBED()->text(), u"200.00"_s);
    QVERIFY(w->YRangeAuto()->isChecked());
    QVERIFY(w->AcuteCheckBox()->isChecked());
  }

  void checkBoxesToggleTheirSetting() {
    PlotSettingsWndw *w = Open();
    Click(w->BEDDashed7());
    QVERIFY(w->Settings().gBEDDashed[7]);
    // The neighbouring element is checked too, to catch a box that is tied to the wrong index.
    QVERIFY(!w->Settings().gBEDDashed[6]);
    QVERIFY(w->BEDDashed7()->isChecked());
    Click(w->BEDDashed7());
    QVERIFY(!w->Settings().gBEDDashed[7]);
    EditPlots([&](PlotState &ps) { ps.gWhichPlot = 9; });
    // Opens a second dialog so that the plot chosen in the plan is picked up. The first one is
    // deleted by this, and w may not be used after it.
    PlotSettingsWndw *w2 = Open();
    QCOMPARE(w2->XAxisLabel()->text(), u"BED Gy(a/b):"_s);
    Click(w2->XBEDCheckBox());
    // The axis caption changes with the click itself, without OK or a new opening.
    QCOMPARE(w2->XAxisLabel()->text(), u"Dose (Gy):"_s);
  }

  void colours() {
    PlotSettingsWndw *w = Open();
    mEnv->ui.colorAnswers.push_back(QColor()); // cancelled
    Click(w->LateColor());
    QCOMPARE(w->Settings().gLateColor, gBrightBlueC);
    mEnv->ui.colorAnswers.push_back(QColor(10, 20, 30));
    Click(w->BEDColor4());
    // Both questions were asked, also the one that was cancelled, and each names the curve whose
    // swatch was clicked.
    QCOMPARE(mEnv->ui.colorPrompts, QStringList({u"Color for late reactions"_s, u"Color for BED curve"_s}));
    QCOMPARE(w->Settings().gBEDColor[4], QColor(10, 20, 30));
    QTest::mousePress(w->AllBlack(), Qt::LeftButton);
    QTest::mouseRelease(w->AllBlack(), Qt::LeftButton);
    // Black reaches the whole colour array up to index 15, although the dialog has swatches for
    // elements 0 to 9 alone. The minor grid stands apart: it is grey and not black.
    QCOMPARE(w->Settings().gBEDColor[15], gBlackC);
    QCOMPARE(w->Settings().gMinorGridColor, QColor(176, 176, 176));
    QTest::mousePress(w->DefaultColors(), Qt::LeftButton);
    QTest::mouseRelease(w->DefaultColors(), Qt::LeftButton);
    // A newly constructed PlotState holds the standard colours. Element 4 was first picked by hand
    // and then turned black, so finding the standard colour here shows that the button restored
    // it.
    QVERIFY(w->Settings().gBEDColor[4] == PlotState().gBEDColor[4]);
    QCOMPARE(w->Settings().gAcuteColor, gBrightRedC);
  }

  // ---- Stored curves ----

  void storedCurves() {
    EditPlan([](PlanState &p) { p.gCourse[0].include = true; });
    OpenPlan::Get().Recompute();
    PlotSettingsWndw *w = Open();
    // Chooses where the next copy goes. The curve has nothing stored in it yet, so its Draw box is
    // off until the copy is made.
    ChooseRow(w->DataIndexMenu(), 3);
    QCOMPARE(w->Settings().gPlotDataIndex, 3);
    QVERIFY(!w->DataIndexEnableCheckBox()->isChecked());
    Click(w->DataIndexCopy());
    // Taken by value, so the later edits and the recovery do not alter what was stored at this
    // moment.
    const IsoEffectClass stored = w->Settings().gIsoEffectPlotData[3];
    QVERIFY(stored.enable);
    QVERIFY(w->DataIndexEnableCheckBox()->isChecked());
    // The copy takes the dialog's biology and not just the plot's look. With DT following
    // alpha/beta, the 20 is twice the ratio of 10.
    QCOMPARE(stored.abRatio, 10.0);
    QCOMPARE(stored.DT, 20.0);
    QCOMPARE(stored.DTk, 1.0);
    QCOMPARE(stored.alpha, PlanNow().gCourse[PlanNow().gCourseNum].Alpha);
    QCOMPARE(stored.RBE, PlanNow().gCourse[PlanNow().gCourseNum].RBE);
    QCOMPARE(stored.BED, TotalsNow().acuteBED);
    // Beta, gamma and RE1 are derived from the other values. Beta is alpha divided by the
    // alpha/beta ratio of 10, so an alpha of 0.3 would give 0.03. They come from floating point
    // arithmetic and are compared within a tolerance.
    QCOMPARE_NEAR(stored.beta, stored.alpha / 10.0, 1e-12);
    QCOMPARE_NEAR(stored.gamma, stored.alpha * 5.0, 1e-12);
    QCOMPARE_NEAR(stored.RE1, stored.RBE + 2.0, 1e-12);

    // Changed afterwards, then given back from the curve, into the copies.
    Enter(w->AlphaBetaField(), u"4"_s);
    Click(w->LQCheckBox());
    QCOMPARE(w->Biology().abRatio, 4.0);
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    // Recovery writes into the dialog's copies, so the ratio goes from 4 back to 10 there, while
    // the plan is not recomputed and has held 10 all along.
    Click(w->DataIndexRecover());
    QCOMPARE(recomputes.count(), 0);
    QCOMPARE(w->Biology().abRatio, 10.0);
    QCOMPARE(GetABRatio(PlanBio(), true), 10.0);
    // The click above had switched this off. It is on again because the recovery brings back the
    // plot settings along with the biology.
    QVERIFY(w->Settings().gPlotLQ);
    QCOMPARE(w->AlphaBetaField()->text(), u"10.00000"_s);

    // Clear and Reset All: nothing drawn, every value kept.
    Click(w->DataIndexReset());
    QVERIFY(!w->DataIndexEnableCheckBox()->isChecked());
    // Goes through the whole array and not just the curve chosen in the menu, as the button is to
    // switch all of them off.
    for (const IsoEffectClass &c : w->Settings().gIsoEffectPlotData)
      QVERIFY(!c.enable);
    QCOMPARE(w->Settings().gIsoEffectPlotData[3].abRatio, 10.0);
    // Since the values were kept, ticking Draw is enough to bring the curve back without copying
    // the settings again.
    Click(w->DataIndexEnableCheckBox());
    QVERIFY(w->Settings().gIsoEffectPlotData[3].enable);
  }

  void neverStoredCurveIsRefused() {
    PlotSettingsWndw *w = Open();
    ChooseRow(w->DataIndexMenu(), 5);
    const BiologyState bioBefore = PlanBio();
    const PlanTotals totalsBefore = TotalsNow();
    // Taken after row 5 was chosen, because the choice itself changes gPlotDataIndex in the copy.
    // Taken earlier, it would differ even if the refusal changed nothing.
    const PlotState plotBefore = w->Settings();
    const RegimenClass courseBefore = PlanNow().gCourse[PlanNow().gCourseNum];
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    Click(w->DataIndexRecover());
    QCOMPARE(recomputes.count(), 0);
    // The user is told by a beep and by a message with the curve's number. Recovering all the same
    // would put the values of a curve that was never filled into the copies.
    QVERIFY(mEnv->ui.beeps > 0);
    QCOMPARE(mEnv->ui.messages, QStringList({u"Curve 5 holds no stored settings to recover."_s}));
    QVERIFY(PlanBio() == bioBefore && TotalsNow() == totalsBefore);
    QVERIFY(w->Settings() == plotBefore);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].RBE, courseBefore.RBE);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].Alpha, courseBefore.Alpha);
  }

  void chosenCurveShownAgain() {
    // The choice is part of the plot settings, so a newly opened dialog starts at the stored index
    // and not at row 0, and its Draw box shows the state of that curve.
    EditPlots([&](PlotState &ps) {
      ps.gPlotDataIndex = 5;
      ps.gIsoEffectPlotData[5].enable = true;
    });
    PlotSettingsWndw *w = Open();
    QCOMPARE(w->DataIndexMenu()->currentIndex(), 5);
    QVERIFY(w->DataIndexEnableCheckBox()->isChecked());
  }

  // ---- Background picture ----

  void pictureReset() {
    PlotSettingsWndw *w = Open();
    Enter(w->SrcWidth(), u"300"_s);
    Enter(w->DestLeft(), u"0.5"_s);
    Click(w->InitPictureBtn());
    const PlotState &s = w->Settings();
    // No picture has been opened so far, and Reset gives a source of 500 by 500 from the corner.
    // The destination becomes the whole plot: its values are fractions of the plot's size, so 1 by
    // 1 at 0, 0 fills it.
    QCOMPARE(QList<int>({s.gSrcLeft, s.gSrcTop, s.gSrcWidth, s.gSrcHeight}), QList<int>({0, 0, 500, 500}));
    QCOMPARE(QList<double>({s.gDestLeft, s.gDestTop, s.gDestWidth, s.gDestHeight}), QList<double>({0, 0, 1, 1}));
    QCOMPARE(w->SrcWidth()->text(), u"500"_s);
    QCOMPARE(w->DestLeft()->text(), u"0.000"_s);

    // A picture wider than the arrows go: Reset takes its width whole.
    const QString path = mEnv->AppPath(u"wide.png"_s);
    QImage wide(2500, 40, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QVERIFY(wide.save(path));
    // The file question is answered from the queue, as the colour question is, so the path is put
    // there before the button is clicked.
    mEnv->ui.openFileAnswers.push_back(path);
    Click(w->PictureButton());
    Click(w->InitPictureBtn());
    QCOMPARE(w->Settings().gSrcWidth, 2500);
    QCOMPARE(w->Settings().gSrcHeight, 40);
    // The width of 2500 lies beyond the arrows' limit of 2000. Down takes an ordinary step to
    // 2499, and up then goes back to 2000, the same rule that arrows_data() shows for other
    // fields.
    ClickArrowHalf(w->SrcWidthArrows(), false);
    QCOMPARE(w->Settings().gSrcWidth, 2499);
    ClickArrowHalf(w->SrcWidthArrows(), true);
    QCOMPARE(w->Settings().gSrcWidth, 2000);
  }

  void pictureSettingsSavedAndLoaded() {
    PlotSettingsWndw *w = Open();
    Enter(w->SrcLeft(), u"-12"_s);
    Enter(w->DestWidth(), u"2.5"_s);
    const QString path = mEnv->AppPath(u"p_QelPictureSettings.txt"_s);
    mEnv->ui.saveFileAnswers.push_back(path);
    Click(w->PictureSaveSettings());
    QVERIFY(mEnv->ui.messages.isEmpty());
    // Puts the fields back to 0 and 1, so that the -12 and 2.5 found after loading can have come
    // from nothing but the file.
    Click(w->InitPictureBtn());
    mEnv->ui.openFileAnswers.push_back(path);
    Click(w->PictureLoadSettings());
    QCOMPARE(w->Settings().gSrcLeft, -12);
    QCOMPARE(w->Settings().gDestWidth, 2.5);
    QCOMPARE(w->DestWidth()->text(), u"2.500"_s);

    // A file that cannot be written is reported.
    mEnv->ui.saveFileAnswers.push_back(mEnv->AppPath(u"no such folder/x.txt"_s));
    Click(w->PictureSaveSettings());
    // This is the first message of the whole test, so loading the settings went without one as
    // well.
    QCOMPARE(mEnv->ui.messages.size(), 1);
    QVERIFY(mEnv->ui.messages.first().contains(u"could not be saved"_s));
  }

  // A file that gives no picture says why and keeps the picture in use.
  void unreadablePicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why"); // the end of the message; empty: the reader's own
    QByteArray png;
    {
      // The picture is encoded in memory, and the block closes the buffer before its bytes are
      // used. Half of them make the damaged file: it starts as a real PNG and then breaks off.
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      QImage picture(64, 64, QImage::Format_RGB32);
      picture.fill(Qt::blue);
      QVERIFY(picture.save(&buffer, "PNG"));
    }
    // A header that claims 8000 by 8000 pixels of 24 bits.
    QByteArray bmp;
    {
      // Built by hand because a real picture of this size would be large to make. BMP is
      // little-endian while QDataStream writes big-endian by default, hence the byte order. The
      // headers take 14 + 40 = 54 bytes, and a row of 8000 x 3 = 24000 bytes needs no padding, so
      // the stated size is 54 + 192000000.
      QDataStream out(&bmp, QIODevice::WriteOnly);
      out.setByteOrder(QDataStream::LittleEndian);
      out.writeRawData("BM", 2);
      out << quint32(54 + 8000 * 8000 * 3) << quint16(0) << quint16(0) << quint32(54);
      out << quint32(40) << qint32(8000) << qint32(8000) << quint16(1) << quint16(24) << quint32(0) << quint32(0)
          << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
      // A token amount of pixel data follows, far less than the header claims. The expected
      // message speaks of the size and not of damage, so the claim in the header has to be what
      // decides.
      out.writeRawData(QByteArray(1024, '\0').constData(), 1024);
    }
    QTest::newRow("damaged") << png.left(png.size() / 2) << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("no picture") << QByteArray("just some text\n") << QString();
    QTest::newRow("too large") << bmp << u"it is too large."_s;
  }
  void unreadablePicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    // A good picture is opened first, so that there is one in use for the failed attempt to leave
    // alone.
    const QString good = mEnv->AppPath(u"good.png"_s);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(good));
    // The name ends in .png for all the rows, also for the text and the BMP, so the name gives no
    // hint and the content has to be judged.
    const QString bad = mEnv->AppPath(u"bad.png"_s);
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    PlotSettingsWndw *w = Open();
    // Switched on beforehand, so the last check can show that a failed opening does not switch it
    // off.
    Click(w->picCheckBox());
    mEnv->ui.openFileAnswers.push_back(good);
    Click(w->PictureButton());
    QCOMPARE(w->Settings().gBkgPicture.size(), QSize(30, 20));
    QVERIFY(mEnv->ui.messages.isEmpty());
    mEnv->ui.openFileAnswers.push_back(bad);
    Click(w->PictureButton());
    QCOMPARE(mEnv->ui.messages.size(), 1);
    const QString message = mEnv->ui.messages.first();
    QVERIFY2(message.startsWith(u"The picture \"bad.png\" could not be opened: "_s), qPrintable(message));
    // The fixed start of the message is 43 characters long with this file name. A length over 45
    // therefore means that at least three characters of a reason follow, whatever the reader's
    // wording is.
    if (!why.isEmpty())
      QVERIFY2(message.endsWith(why), qPrintable(message));
    else
      QVERIFY2(message.size() > 45, qPrintable(message)); // the reader's reason
    QCOMPARE(w->Settings().gBkgPicture.size(), QSize(30, 20));
    // The path has to stay with the picture. If the path of the refused file were kept, it would
    // no longer name the picture that is shown.
    QCOMPARE(w->Settings().gBkgPictureFolderItem, good);
    QVERIFY(w->picCheckBox()->isChecked());
  }

  // A picture settings file with values outside the fields' ranges is
  // refused as damaged, and the fields keep theirs.
  void damagedPictureSettingsFile_data() {
    QTest::addColumn<QByteArray>("file");
    // The file has a first line that marks its kind, then the picture's name, then eight numbers
    // on a line each. Each row puts one number far out of range and leaves the others ordinary, so
    // the refusal can come from that one alone.
    const QByteArray head = "QelPictureSettings\npic.png\n";
    QTest::newRow("source at the 32-bit limit") << head + "2147483647\n0\n10\n10\n1\n1\n0\n0\n";
    QTest::newRow("source at the negative 32-bit limit") << head + "0\n-2147483647\n10\n10\n1\n1\n0\n0\n";
    QTest::newRow("destination of 1e300") << head + "0\n0\n10\n10\n1\n1\n1e300\n0\n";
    QTest::newRow("destination of -1e300") << head + "0\n0\n10\n10\n1\n1\n0\n-1e300\n";
  }
  void damagedPictureSettingsFile() {
    QFETCH(QByteArray, file);
    const QString path = mEnv->AppPath(u"damaged_QelPictureSettings.txt"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    PlotSettingsWndw *w = Open();
    const PlotState before = w->Settings();
    mEnv->ui.openFileAnswers.push_back(path);
    Click(w->PictureLoadSettings());
    QCOMPARE(mEnv->ui.messages, QStringList{u"The picture settings file appears to be damaged."_s});
    // The file is taken whole or not at all: the ordinary numbers in it, such as the two tens, do
    // not reach the settings either.
    QVERIFY(w->Settings() == before);
    QCOMPARE(w->SrcLeft()->text(), u"0"_s);
    QCOMPARE(w->DestLeft()->text(), u"0.000"_s);
  }

  // A plan file's value that only a file can bring (an X range of 1000, Y
  // divisions of -1 or 5000) opens held to what the dialog's field takes;
  // the dialog shows it and refuses one past it with the range in its
  // message.
  void fileValueHeldToTheDialog_data() {
    using Stored = std::function<void(PlotState &)>;
    // The edit travels in the table as a function, so a row can set whichever members it needs.
    // The test function declares the same alias, because QFETCH has to name the exact type of the
    // column.
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pastTheRange");
    QTest::addColumn<QString>("message");
    // The stored 1000 is brought down to 200, the most that can be typed, and not to the 100 where
    // the arrows stop. 201 is then the first value that is refused.
    QTest::newRow("X range to 1000") << Stored([](PlotState &ps) {
      ps.gPlotFirstX = 0;
      ps.gPlotLastX = 1000;
    }) << u"NumF"_s << u"200"_s << u"201"_s
                                     << u"The end of the X range must lie between 1 and 200."_s;
    // A value below the range is raised to the lowest one allowed, so -1 opens as 1, and 0 is the
    // nearest value that is refused.
    QTest::newRow("Y divisions -1") << Stored([](PlotState &ps) { ps.gPlotDivisions = -1; }) << u"PlotDivisions"_s
                                    << u"1"_s << u"0"_s << u"The number of divisions must lie between 1 and 100."_s;
    QTest::newRow("Y divisions 5000") << Stored([](PlotState &ps) { ps.gPlotDivisions = 5000; }) << u"PlotDivisions"_s
                                      << u"100"_s << u"101"_s
                                      << u"The number of divisions must lie between 1 and 100."_s;
  }
  void fileValueHeldToTheDialog() {
    using Stored = std::function<void(PlotState &)>;
    QFETCH(Stored, stored);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QString, pastTheRange);
    QFETCH(QString, message);
    const PlotState before = Plots();
    EditPlots(stored);
    // PlanImage() gives the plan as the bytes of a file, with the out-of-range value still in it.
    // This is how the test gets a value that the dialog would not accept.
    const QByteArray file = PlanImage();
    // The settings are put back before loading, so that what the dialog shows afterwards has come
    // from the file and not from the edit above.
    EditPlots([&](PlotState &ps) { ps = before; });
    mEnv->ui.Clear();
    QVERIFY(LoadPlan(file)); // without a word
    QVERIFY(mEnv->ui.messages.isEmpty());
    PlotSettingsWndw *w = Open();
    QLineEdit *f = Field(w, field);
    QVERIFY(f);
    QCOMPARE(f->text(), shown);
    // The value behind the field has to agree with its text. Otherwise the field would show the
    // limit while the stored number was still outside the range.
    QCOMPARE(w->Rows()->Shown(field), shown);
    Enter(f, pastTheRange);
    QCOMPARE(mEnv->ui.messages, QStringList{message});
    // The refused entry falls back to the held value, which shows that this value is itself
    // acceptable to the field.
    QCOMPARE(f->text(), shown);
    Click(w->CancelButton());
  }

  void pictureSwitchIsLive() {
    PlotSettingsWndw *w = Open();
    Click(w->picCheckBox());
    QVERIFY(w->Settings().gPlotPic);
    // The switch reaches the preview with the click, so the picture can appear in the graph while
    // the plan's own setting stays off until OK.
    QVERIFY(mShown && mShown->plot.gPlotPic);
    QVERIFY(!Plots().gPlotPic);
  }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// code that moc generates for the class, as Q_OBJECT is used here in a source file and not in a
// header.
QTEST_MAIN(TestPlotSettingsWndw)
#include "test_plotsettingswndw.moc"
