#pragma once

#include <QtGlobal>

// Sizes of the course block that the plan reader needs to bound its counts.
namespace CourseBlock {
// A current block without the bytes of its name and NTCP comment.
constexpr qint64 kFixedBytes = 390;
// The shortest block of any layout: the oldest one with empty texts.
constexpr qint64 kMinBytes = 272;
// A stored dose as the block's whole-number Int32: toward zero, and never
// undefined for a value no Int32 can hold.
qint32 TruncToInt32(double value);
} // namespace CourseBlock
