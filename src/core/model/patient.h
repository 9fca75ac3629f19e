#pragma once

#include <QString>

// The identity of the open plan's patient. A record that was never given
// Init has an empty gender and emailOK false, as older code relies on.
class PatientClass {
public:
  QString name;
  QString ID;
  QString site;
  QString stage;
  QString misc;
  QString protocol;
  QString gender; // "M" or "F" after Init
  QString emailcc;
  QString revision;
  bool emailOK = false;

  // Empty identity, gender "M", e-mail allowed.
  void Init();

  friend bool operator==(const PatientClass &, const PatientClass &) = default;
};
