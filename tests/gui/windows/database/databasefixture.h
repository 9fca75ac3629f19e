/*
 * Turns short plan descriptions into rows of the database and fills the global doctors list, so
 * that a test sets up both in a few lines. StorePlans makes one record of each StoredPlan, filed
 * under the name StoredKey builds, and inserts it through StoreDb(), which must already give a
 * database to write to. SetDoctors works on gDoctors alone; nothing here checks that a plan's
 * doctor is in that list.
 */
#pragma once

// Stored plans for the patient database window's tests, written straight
// into the table Patients of a real SQLite file or of the test server's
// database, as the program's row writer lays them out.

#include "testdatabase.h"
#include "testsupport.h"

#include "platform/database.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"

#include <QList>
#include <QString>
#include <optional>

struct StoredCourse {
  StoredCourse(QString courseName, QelDate start, bool planDone = false)
      : name(std::move(courseName)), date(start), done(planDone) {}
  QString name; // "not included" for a course left out
  QelDate date;
  bool done = false;
};

struct StoredPlan {
  // Braces can set only these four; emailOK, cc, id and site keep their defaults until assigned on
  // the finished object.
  StoredPlan(QString patient, QString doctorName, QList<StoredCourse> planCourses,
             QelDate saved = QelDate::FromYMD(2026, 1, 2, 9))
      : name(std::move(patient)), doctor(std::move(doctorName)), courses(std::move(planCourses)), savedAt(saved) {}
  QString name;
  QString doctor = QStringLiteral("Dr. A");
  QList<StoredCourse> courses; // the rest are not included, dated savedAt
  QelDate savedAt = QelDate::FromYMD(2026, 1, 2, 9);
  bool emailOK = true;
  QString cc;
  QString id = QStringLiteral("1");
  QString site = QStringLiteral("Lung");
};

inline QString StoredKey(const StoredPlan &p) {
  QString key = p.name;
  // An empty part takes its underscore with it: Gus, 1, Lung gives Gus_1_Lung.qel, and without the
  // ID Gus_Lung.qel.
  for (const QString &part : {p.id, p.site})
    if (!part.isEmpty())
      key += QLatin1Char('_') + part;
  return key + QStringLiteral(".qel");
}

// Stops at the first insert that fails; the rows inserted before it are not taken back here.
inline bool StorePlans(const QList<StoredPlan> &plans, const QByteArray &image = QByteArray("plan image")) {
  for (const StoredPlan &p : plans) {
    DatabaseRecord rec;
    rec.Column(QStringLiteral("Filename"), StoredKey(p));
    rec.Column(QStringLiteral("Name"), p.name);
    rec.Column(QStringLiteral("ID"), p.id);
    rec.Column(QStringLiteral("Site"), p.site);
    rec.Column(QStringLiteral("Revision"), QString());
    rec.Column(QStringLiteral("Doctor"), p.doctor);
    rec.Column(QStringLiteral("Resident"), QStringLiteral("Dr. Res"));
    rec.Column(QStringLiteral("Planner"), QStringLiteral("Pat"));
    rec.BooleanColumn(QStringLiteral("EmailOK"), p.emailOK);
    rec.Column(QStringLiteral("EmailCC"), p.cc);
    rec.BlobColumn(QStringLiteral("QelFileImage"), image);
    // Every course column is filled: a plan of two courses takes k = 0 and 1 from its list and
    // placeholders after that. Courses beyond kNumCourses are dropped silently.
    for (int k = 0; k < kNumCourses; ++k) {
      const StoredCourse c =
          k < p.courses.size() ? p.courses.at(k) : StoredCourse{QStringLiteral("not included"), p.savedAt, false};
      rec.Column(QStringLiteral("Course%1Name").arg(k + 1), c.name);
      rec.DateColumn(QStringLiteral("Course%1Date").arg(k + 1), c.date);
      rec.BooleanColumn(QStringLiteral("Course%1Plan").arg(k + 1), c.done);
    }
    if (!StoreDb()->InsertRecord(QStringLiteral("Patients"), rec))
      return false;
  }
  return true;
}

inline void SetDoctors(const QList<std::pair<QString, QString>> &doctors) {
  // Replaces the list, so that a second call can also shorten it.
  gDoctors.persons.clear();
  for (const auto &[name, address] : doctors) {
    auto p = std::make_shared<PersonClass>();
    p->name = name;
    p->address = address;
    p->email = !address.isEmpty();
    gDoctors.persons.append(p);
  }
  // The count is held apart from the list and must be set again whenever the list changes.
  gDoctors.numPersons = int(gDoctors.persons.size());
}
