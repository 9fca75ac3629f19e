// The patient database window's controls, as data.

#include "windows/database/patientdatabasewndw.h"

#include "state/globals.h"
#include "widgets/bevelbutton.h"
#include "widgets/cellpictures.h"
#include "widgets/controltable.h"
#include "widgets/separator.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <array>

namespace {

using K = ControlKind;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

constexpr const char *kLastDayItems =
    "All Days\nEnter Manually\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n"
    "17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30\n31";

// The rows below the last patient, painted before the view draws its rows:
// the list reads as one striped sheet however few patients it holds. They
// are paint only, so a click there selects nothing and opening and deleting
// never see them.
class EmptyRowStripes : public QObject {
public:
  explicit EmptyRowStripes(QTableView *view) : QObject(view), mView(view) {
    view->viewport()->installEventFilter(this);
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && watched == mView->viewport())
      Paint();
    return false;
  }

private:
  void Paint() {
    QWidget *port = mView->viewport();
    const QHeaderView *rows = mView->verticalHeader();
    const QHeaderView *columns = mView->horizontalHeader();
    const int height = rows->defaultSectionSize();
    int top = rows->length() - rows->offset();
    const int right = std::min(port->width(), columns->length() - columns->offset());
    if (height <= 0 || top >= port->height() || right <= 0)
      return;
    QPainter painter(port);
    for (int row = mView->model() ? mView->model()->rowCount() : 0; top < port->height(); ++row, top += height)
      painter.fillRect(QRect(0, top, right, height), PatientListCellColor(nullptr, row, 0, QelDate()));
  }

  QTableView *mView;
};

// A list's text is laid out without the optional shaping of its font
// (kerning, ligatures) where its script needs none: each new row costs the
// layout of its cells' text, which that shaping makes about twice as dear.
// A script that needs shaping to be read is still shaped.
void PlainShaping(QWidget *list) {
  QFont font = list->font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  list->setFont(font);
}

// The lists' cells name their text's colour: black, or green for a plan
// done. Each cell is painted with the list's palette with that colour set
// in it, and a palette that already holds the colour, set as its own, stays
// shared where any other is copied whole, cell after cell. The lists' own
// text is therefore the cells' black, in every state of the list, as every
// cell's was.
void BlackText(QWidget *list) {
  QPalette palette = list->palette();
  palette.setBrush(QPalette::Text, gBlackC);
  list->setPalette(palette);
}

#define DAY(n, l, t, tab) \
  { \
    .name = "Day" #n "ListBox", .kind = K::TableView, .left = l, .top = t, .width = 136, .height = 120, \
    .fontSize = 10, .tabIndex = tab \
  }

// clang-format off
const std::array<ControlSpec, 52> kControls = {{
    {.name = "PatientDBListBox", .kind = K::TableView, .left = 20, .top = 278, .width = 960, .height = 235,
     .fontSize = 10, .tabIndex = 0},
    {.name = "DoctorsMenu", .kind = K::PopupMenu, .left = 125, .top = 566, .width = 100, .height = 20,
     .text = "All Doctors", .fontSize = 10, .tabIndex = 1},
    {.name = "StaticText2", .kind = K::Label, .left = 512, .top = 539, .width = 30, .height = 20, .text = "and",
     .fontSize = 12, .alignment = kCentre},
    {.name = "LastDayMenu", .kind = K::PopupMenu, .left = 723, .top = 566, .width = 120, .height = 20,
     .text = kLastDayItems, .fontSize = 10, .tabIndex = 2},
    {.name = "StaticText3", .kind = K::Label, .left = 672, .top = 538, .width = 45, .height = 20, .text = "until",
     .fontSize = 12, .alignment = kCentre},
    {.name = "StaticText4", .kind = K::Label, .left = 20, .top = 539, .width = 100, .height = 20,
     .text = "List patients for", .fontSize = 12},
    {.name = "FirstDayMenu", .kind = K::PopupMenu, .left = 547, .top = 566, .width = 120, .height = 20,
     .text = "All Courses\nToday\nThis Month\nEnter Manually", .fontSize = 10, .tabIndex = 3},
    {.name = "LastDayText", .kind = K::Label, .left = 855, .top = 568, .width = 113, .height = 29,
     .text = "days from today", .fontSize = 10, .alignment = Qt::AlignLeft | Qt::AlignTop},
    {.name = "ListBtn", .kind = K::PushButton, .left = 111, .top = 634, .width = 80, .height = 20, .text = "Update",
     .fontSize = 12, .tabIndex = 4, .helpTag = "Update the patient list."},
    {.name = "OpenPatientBtn", .kind = K::PushButton, .left = 768, .top = 634, .width = 120, .height = 20,
     .text = "Open Patient", .fontSize = 12, .tabIndex = 5,
     .helpTag = "Loads the selected patient from the SQL database into Qel.", .bold = true},
    {.name = "DeleteBtn", .kind = K::PushButton, .left = 202, .top = 634, .width = 160, .height = 20,
     .text = "Delete from Database", .fontSize = 12, .tabIndex = 6,
     .helpTag = "Delete the selected patient from the SQL database. This cannot be undone."},
    DAY(0, 20, 14, 7),
    DAY(1, 157, 14, 8),
    DAY(2, 294, 14, 9),
    DAY(3, 431, 14, 10),
    DAY(4, 568, 14, 11),
    DAY(5, 705, 14, 12),
    DAY(6, 842, 14, 13),
    {.name = "PrintBtn", .kind = K::PushButton, .left = 20, .top = 634, .width = 80, .height = 20, .text = "Print",
     .fontSize = 12, .tabIndex = 14, .helpTag = "Print the patient list."},
    DAY(7, 20, 135, 15),
    DAY(8, 157, 135, 16),
    DAY(9, 294, 135, 17),
    DAY(10, 431, 135, 18),
    DAY(11, 568, 135, 19),
    DAY(12, 705, 135, 20),
    DAY(13, 842, 135, 21),
    {.name = "Separator1", .kind = K::Separator, .left = 20, .top = 619, .width = 958, .height = 5},
    {.name = "DoctorField", .kind = K::LineEdit, .left = 125, .top = 538, .width = 100, .height = 22, .fontSize = 12,
     .tabIndex = 22},
    {.name = "FirstDayField", .kind = K::LineEdit, .left = 547, .top = 538, .width = 120, .height = 22, .fontSize = 12,
     .tabIndex = 23},
    {.name = "LastDayField", .kind = K::LineEdit, .left = 723, .top = 538, .width = 120, .height = 22, .fontSize = 12,
     .tabIndex = 24},
    {.name = "QelWndwBtn", .kind = K::BevelButton, .left = 520, .top = 632, .width = 100, .height = 24, .text = "Qel",
     .fontSize = 12, .helpTag = "Returns to the Qel window.", .picture = "QelIcon_16x16"},
    {.name = "OKButton", .kind = K::PushButton, .left = 900, .top = 634, .width = 80, .height = 20, .text = "Hide",
     .fontSize = 12, .tabIndex = 25, .helpTag = "Hides this window."},
    {.name = "PreviewBtn", .kind = K::BevelButton, .left = 380, .top = 632, .width = 130, .height = 24,
     .text = "Doc. Preview", .fontSize = 12,
     .helpTag = "Opens the document preview window and sets the displayed document to be the Patient Database.",
     .picture = "PageIcon_16x16"},
    {.name = "DatabaseID", .kind = K::Label, .left = 23, .top = 259, .width = 407, .height = 15, .fontSize = 10},
    {.name = "ProgressBar1", .kind = K::ProgressBar, .left = 547, .top = 595, .width = 120, .height = 12},
    {.name = "emailStatus", .kind = K::Label, .left = 682, .top = 592, .width = 161, .height = 15, .fontSize = 10},
    {.name = "PlannersMenu", .kind = K::PopupMenu, .left = 407, .top = 566, .width = 100, .height = 20,
     .text = "All Planners", .fontSize = 10, .tabIndex = 26},
    {.name = "PlannerField", .kind = K::LineEdit, .left = 407, .top = 538, .width = 100, .height = 22, .fontSize = 12,
     .tabIndex = 27},
    {.name = "DailyMail", .kind = K::Label, .left = 442, .top = 259, .width = 536, .height = 15, .fontSize = 10,
     .alignment = kRight},
    {.name = "ResidentsMenu", .kind = K::PopupMenu, .left = 266, .top = 566, .width = 100, .height = 20,
     .text = "All Residents", .fontSize = 10, .tabIndex = 28},
    {.name = "ResidentField", .kind = K::LineEdit, .left = 266, .top = 538, .width = 100, .height = 22, .fontSize = 12,
     .tabIndex = 29},
    {.name = "StaticText6", .kind = K::Label, .left = 230, .top = 539, .width = 30, .height = 20, .text = "and",
     .fontSize = 12, .alignment = kCentre},
    {.name = "StaticText7", .kind = K::Label, .left = 371, .top = 539, .width = 30, .height = 20, .text = "and",
     .fontSize = 12, .alignment = kCentre},
    {.name = "StaticText1", .kind = K::Label, .left = 125, .top = 519, .width = 100, .height = 15, .text = "Doctor",
     .fontSize = 10, .alignment = kCentre},
    {.name = "StaticText8", .kind = K::Label, .left = 266, .top = 519, .width = 100, .height = 15, .text = "Resident",
     .fontSize = 10, .alignment = kCentre},
    {.name = "StaticText9", .kind = K::Label, .left = 407, .top = 519, .width = 100, .height = 15, .text = "Planner",
     .fontSize = 10, .alignment = kCentre},
    {.name = "StaticText10", .kind = K::Label, .left = 547, .top = 519, .width = 120, .height = 15,
     .text = "courses that begin", .fontSize = 10, .alignment = kCentre},
    {.name = "StaticText11", .kind = K::Label, .left = 723, .top = 519, .width = 120, .height = 15,
     .text = "look ahead", .fontSize = 10, .alignment = kCentre},
    {.name = "EmailDoctorBtn", .kind = K::BevelButton, .left = 125, .top = 592, .width = 100, .height = 20,
     .text = "Send Email", .fontSize = 10, .helpTag = "Email the displayed patient list to the doctor."},
    {.name = "EmailResidentBtn", .kind = K::BevelButton, .left = 266, .top = 592, .width = 100, .height = 20,
     .text = "Send Email", .fontSize = 10, .helpTag = "Email the displayed patient list to the resident."},
    {.name = "EmailPlannerBtn", .kind = K::BevelButton, .left = 407, .top = 592, .width = 100, .height = 20,
     .text = "Send Email", .fontSize = 10, .helpTag = "Email the displayed patient list to the planner."},
    {.name = "SendEmailBtn", .kind = K::PushButton, .left = 636, .top = 634, .width = 120, .height = 20,
     .text = "Send Email", .fontSize = 12, .tabIndex = 30,
     .helpTag = "Send email to the persons associated with the selected patient."},
}};
// clang-format on

#undef DAY

} // namespace

std::unique_ptr<ControlTableBuilder> PatientDatabaseWndw::ControlsBuilder() {
  return std::make_unique<ControlTableBuilder>(mContent, kControls);
}

void PatientDatabaseWndw::CreateControls() {
  SetUpControls(BuildControls(mContent, kControls));
  for (int n = 0; n < kOutlookDays; ++n)
    SetUpDayList(n);
}

void PatientDatabaseWndw::SetUpControls(const QHash<QString, QWidget *> &controls) {
#define PATIENT_DATABASE_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(controls.value(QStringLiteral(#Name)));
  PATIENT_DATABASE_WNDW_CONTROLS(PATIENT_DATABASE_WNDW_FIND)
#undef PATIENT_DATABASE_WNDW_FIND
  mLastDayText->setWordWrap(true);

  // Every list's cells are painted once and copied after: the lists are
  // painted again far more often than their rows change.
  auto *cells = new CellPictureDelegate(this);
  mCells = cells;

  // The patient list: the query's rows, columns of the layout's widths that
  // the user may drag, scrolled sideways.
  mPatientDBListBox->setModel(&mLists.Patients());
  mPatientDBListBox->setItemDelegate(cells);
  PlainShaping(mPatientDBListBox);
  BlackText(mPatientDBListBox);
  // Its scroll bar comes with the first rows, not a turn later: the rows
  // are painted once.
  connect(&mLists.Patients(), &QAbstractItemModel::modelReset, mPatientDBListBox,
          [list = mPatientDBListBox] { list->doItemsLayout(); });
  const QList<int> widths = PatientListColumnWidths();
  QHeaderView *header = mPatientDBListBox->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setHighlightSections(false);
  for (int c = 0; c < widths.size(); ++c)
    mPatientDBListBox->setColumnWidth(c, widths.at(c));
  mPatientDBListBox->verticalHeader()->setDefaultSectionSize(QFontMetrics(mPatientDBListBox->font()).height() + 4);
  mPatientDBListBox->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  mPatientDBListBox->setShowGrid(false);
  new EmptyRowStripes(mPatientDBListBox);
  // Over the list's first rows while a list is read: the rows shown stay
  // usable meanwhile.
  mBusyLine = new QLabel(mPatientDBListBox);
  mBusyLine->setAutoFillBackground(true);
  QPalette busy = mBusyLine->palette();
  busy.setColor(QPalette::Window, QColor(255, 250, 205));
  mBusyLine->setPalette(busy);
  mBusyLine->setContentsMargins(6, 1, 6, 1);
  mBusyLine->setAttribute(Qt::WA_TransparentForMouseEvents);
  mBusyLine->hide();
}

// A day list: one column spanning the list, never scrolled sideways, the
// list's colour over its whole area, rows or none.
void PatientDatabaseWndw::SetUpDayList(int n) {
  QTableView *day = DayList(n);
  day->setModel(&mLists.Day(n));
  day->setItemDelegate(mCells);
  PlainShaping(day);
  BlackText(day);
  // Laid out as soon as its rows are in, not in a later turn: its scroll
  // bar, shown or not, narrows the list before it is first painted, not
  // after (each cell would be painted twice, at two widths).
  connect(&mLists.Day(n), &QAbstractItemModel::modelReset, day, [day] { day->doItemsLayout(); });
  day->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  day->horizontalHeader()->setHighlightSections(false);
  day->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  day->verticalHeader()->setDefaultSectionSize(QFontMetrics(day->font()).height() + 2);
  day->setShowGrid(false);
  QPalette p = day->palette();
  p.setColor(QPalette::Base, OutlookDayModel::Background(n));
  day->setPalette(p);
}
