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

// ---- On the program's open plan ----
// The views above on the program's open plan, for callers that hold no plan
// of their own (tests that draw without a window).
inline BEDBoxTexts GetBEDBoxTexts(const PlanTotals &totals) { return GetBEDBoxTexts(OpenPlan::Get(), totals); }
inline BEDBoxTexts DrawBEDBox(Graphics *g, const PlanTotals &totals) { return DrawBEDBox(OpenPlan::Get(), g, totals); }
inline QString GetFormula(const RegimenClass &course) { return GetFormula(OpenPlan::Get(), course); }
inline QString DrawFormula(Graphics *g) { return DrawFormula(OpenPlan::Get(), g); }
inline bool PaintCourseCellBackground(Graphics &g, int row, int column) {
  return PaintCourseCellBackground(OpenPlan::Get(), g, row, column);
}
inline int CountPages() { return CountPages(OpenPlan::Get()); }
inline void GetCourseList(int page, int list[4]) { GetCourseList(OpenPlan::Get(), page, list); }
inline void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) {
  DrawPage(OpenPlan::Get(), g, frame, page, pages);
}
inline QStringList BEDTableLines() { return BEDTableLines(OpenPlan::Get()); }

} // namespace PlanningView
