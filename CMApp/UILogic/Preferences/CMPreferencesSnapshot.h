// A copy of every user setting taken through the core's own export, so that a preference import
// (which replaces all of them at once, also those the preferences window does not show) can be
// undone. The file is made 0600 in the suite's private temporary folder before the core writes
// it, and goes with the object.
#pragma once

#include <QString>
#include <functional>

class CMPreferencesSnapshot {
 public:
  // The core's export and import of the settings file (0 for success).
  using Transfer = std::function<int(const QString& path)>;

  CMPreferencesSnapshot(Transfer exportPath, Transfer importPath);
  ~CMPreferencesSnapshot();
  CMPreferencesSnapshot(const CMPreferencesSnapshot&) = delete;
  CMPreferencesSnapshot& operator=(const CMPreferencesSnapshot&) = delete;

  // Writes the settings as they are stored now; false (logged) when they could not be kept, and
  // then no earlier copy counts either.
  bool take();
  // Stores the copy again; false (logged) without a copy or when the core refused it.
  bool restore();
  bool isValid() const { return m_valid; }
  const QString& path() const { return m_path; }

 private:
  void Remove();

  Transfer m_export, m_import;
  QString m_path;
  bool m_valid = false;
};
