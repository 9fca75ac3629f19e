#pragma once

// What the planning window draws from the plan, as functions of the plan
// alone: the BED box, the formula line, the course list's cells, the plan and
// course comparison pages, the BED table export and the recent patients
// menu. The window paints its canvases and lists with them; the documents
// and their tests call them without a window.

#include "plan/openplan.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

class Graphics;
class OpenPlan;
struct PageFrame;
struct ControlSpec;
class RegimenClass;
struct PlanTotals;

namespace PlanningView {

// ---- BED box ----
// The five texts of the BED box and the colour of its main line.
struct BEDBoxTexts {
  QString title, main, mainSuffix, second, secondSuffix;
  QColor mainColor;
  friend bool operator==(const BEDBoxTexts &, const BEDBoxTexts &) = default;
};
BEDBoxTexts GetBEDBoxTexts(const OpenPlan &plan, const PlanTotals &totals);
// Draws the box; returns the texts drawn.
BEDBoxTexts DrawBEDBox(const OpenPlan &plan, Graphics *g, const PlanTotals &totals);

// ---- Formula line ----
QString GetFormula(const OpenPlan &plan, const RegimenClass &course);
void AppendProliferation(const OpenPlan &plan, QString &formula);
// Draws the active course's formula condensed into one line; returns it.
QString DrawFormula(const OpenPlan &plan, Graphics *g);

// ---- Controls ----
// Every control of the window, its groups in tab order: the tables the window
// is built from.
std::vector<ControlSpec> ControlTable();

// ---- Course list ----
inline constexpr int kCourseListColumns = 14;
inline constexpr int kCourseListRowHeight = 15;
extern const int kCourseListWidths[kCourseListColumns];
extern const char *const kCourseListHeadings[kCourseListColumns];
// A course row's cell background: the course's colour where it counts, the
// intended BED cell framed.
bool PaintCourseCellBackground(const OpenPlan &plan, Graphics &g, int row, int column);

// ---- Documents and the BED table export ----
// Pages of the plan and comparison documents: four included courses a page.
int CountPages(const OpenPlan &plan);
// Entries 0..3 of list: the plan course index of each column of the page, or -1.
void GetCourseList(const OpenPlan &plan, int page, int list[4]);
void DrawPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame, int page, int pages);
void DrawCCPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame, int page, int pages);
// The table text the export writes, one entry a line.
QStringList BEDTableLines(const OpenPlan &plan);

// ---- Patients menu ----
inline constexpr int kRecentPatients = 20;
// The newest plan files of the patient folder, newest first.
QStringList RecentPatientFiles();

} // namespace PlanningView
