#pragma once

#include <QObject>

#include <optional>

#include "plot/plotpreview.h"

// The views' hub. What happened to the plan is the open plan's to say
// (OpenPlan's signals); this hub carries only what the views are asked to
// do about it, emitted by the application's wiring (app/planwiring.cpp) and
// by UpdateCalendarWndw and UpdatePlots (services/refresh.h) and by the
// preferences window. Windows that
// show the plan or keep state of their own from it connect here.
class PlanEvents : public QObject {
  Q_OBJECT
public:
  // The hub; it lives as long as the program.
  static PlanEvents &Get();

signals:
  // After an Open or a New, before the views: windows that keep state of
  // their own from the plan take the new one up (the database window's week
  // lists).
  void planReplaced();
  // The calendar window, while shown, rebuilds its course list, fields,
  // buttons and menus and redraws.
  void calendarNeedsRefresh();
  // The Graphs window, while shown, updates its plot menu and redraws.
  void plotsNeedRefresh();
  // The Plot Settings dialog's copies, which the Graphs window draws from
  // while the dialog is open; nothing: the plan's own again.
  void plotPreviewChanged(const std::optional<PlotPreview> &preview);
  // The preferences window has closed: the settings may name another
  // database, another patients folder, other days. Emitted on OK and on
  // Cancel too, since a database connected there stays connected. The
  // patient database window, while shown, queries its list again.
  void preferencesChanged();

private:
  PlanEvents() = default;
};
