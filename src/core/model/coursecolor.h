/*
 * Defines eight pale course colours as compile-time constants and copies them, with white and
 * black, into one lookup table, so a changed constant changes its entry too. Nothing here checks
 * an index; callers must keep it within 0..9.
 */
#pragma once

#include <QColor>

// ---- Palette: course colours ----
inline constexpr QColor gCourse0Color{255, 255, 224};
inline constexpr QColor gCourse1Color{216, 255, 216};
inline constexpr QColor gCourse2Color{192, 224, 255};
inline constexpr QColor gCourse3Color{255, 224, 224};
inline constexpr QColor gCourse4Color{229, 191, 146};
inline constexpr QColor gCourse5Color{200, 224, 192};
inline constexpr QColor gCourse6Color{212, 255, 255};
inline constexpr QColor gCourse7Color{240, 200, 240};
// 0..7 courses, 8 white, 9 black
inline constexpr QColor gCourseColor[10] = {gCourse0Color,         gCourse1Color,  gCourse2Color, gCourse3Color,
                                            gCourse4Color,         gCourse5Color,  gCourse6Color, gCourse7Color,
                                            QColor{255, 255, 255}, QColor{0, 0, 0}};
