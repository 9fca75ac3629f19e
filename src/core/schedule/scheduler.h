#pragma once

#include "model/regimen.h"
#include "schedule/holidaylookup.h"

#include <span>

// The fraction scheduler and course lengths. Dates are total seconds since
// 1904 (QelDate); every step adds whole days, so the time of day is kept.

// The most days a search for a treatment day looks ahead before it gives up;
// no sensible calendar closes a course for ten years.
inline constexpr int kMaxSearchDays = 3653;

// kMaxCourseDays, the bound of a course's length, lives with the course
// record.

// Closed days come from the holiday lists given.

// The most fractions (LDR: implants) a course holds: as many as the schedule
// lays out on its own treatment days, one a day, so that no course ever has to
// stop short of its fractions. A plan file asking for more is damaged, and the
// planning window refuses a larger count.
inline constexpr int kMaxFractions = 10000;

// The next treatment day strictly after `day` for a course treated
// `daysPerWeek` days a week (0 or less counts as 5, above 7 as 7).
double GetNextTxDay(const RegimenClass &course, double day, int daysPerWeek, const HolidayLists &lists);
// Lays out the fraction dates from the start date and returns the days from
// the first to the last treatment day, both counted. Stores 5 as the course's
// days per week when it is below 1.
int CalcNumDays(RegimenClass &course, const HolidayLists &lists);
// Sets numDays by modality: the fraction dates for EBRT, SRS, HDR and SBRT,
// the implant times for LDR, the half-life for permanent implants.
void CalcCourseDays(RegimenClass &course, const HolidayLists &lists);
// The plan's first day at 12:00:00 in seconds: the earliest start of the
// included courses that are no simulations, else of every course that is no
// simulation, else today; the course of index `skipCourse` (-1 for none) left
// out. A course marked complete was given all the same, so it keeps the
// plan's first day, and with it every course's repopulation kick-off, where
// it is.
double CalcMinStartDay(int skipCourse, std::span<const RegimenClass> plan);
