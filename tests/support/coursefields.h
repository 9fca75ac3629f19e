#pragma once

// A course record compared member by member, so that a test names what
// differs instead of saying only that two courses are not equal.

#include "model/regimen.h"

#include <QStringList>

// The names of every member of RegimenClass, in declared order.
QStringList CourseFieldNames();

// The members in which got differs from want, each as "name: got ..., want
// ...", leaving out those named in mayDiffer. A name in mayDiffer that is no
// member is reported too, so that a misspelt name hides nothing. Should the
// two still differ in a member this list does not know (one added to the
// record later), that is reported as well.
QStringList CourseDifferences(const RegimenClass &got, const RegimenClass &want, const QStringList &mayDiffer = {});
