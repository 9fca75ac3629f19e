#pragma once

#include <QString>

// The read-me text shown by the read-me window.
class HelpClass {
public:
  QString text;
  bool valid = false; // the file was read whole
  QString fileName;   // as asked for, kept when the read fails

  // Reads the file called name in the application folder into text.
  void Load(const QString &name);
  void Init();

  friend bool operator==(const HelpClass &, const HelpClass &) = default;
};
