/*
 * Keeps one exported settings file that can be imported again later. take() replaces any earlier
 * copy and marks the new one valid only after the export has succeeded; restore() refuses to run
 * without that mark. The two transfer functions return 0 for success, and an unset one counts as a
 * failure.
 */
#include "CMPreferencesSnapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "CCommonUtility.h"
#include "CLogManager.h"

namespace {

void Log(const char* message) { CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 8, 'e', "", "", message); }

}  // namespace

CMPreferencesSnapshot::CMPreferencesSnapshot(Transfer exportPath, Transfer importPath)
    : m_export(std::move(exportPath)), m_import(std::move(importPath)) {}

CMPreferencesSnapshot::~CMPreferencesSnapshot() { Remove(); }

void CMPreferencesSnapshot::Remove() {
  // An empty path means no file was made, so repeated calls do no harm.
  if (!m_path.isEmpty()) ::unlink(m_path.toUtf8().constData());
  m_path.clear();
  m_valid = false;
}

bool CMPreferencesSnapshot::take() {
  Remove();
  std::string path;
  if (!CCommonUtility::GetTempFilePath(&path, "preferences-", "", "xml")) {
    Log("the settings could not be kept: no private temporary folder");
    return false;
  }
  // Made by us and only for us before the core writes into it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Log("the settings could not be kept: the copy's file cannot be made");
    return false;
  }
  ::close(fd);
  // Remembered before the export, so that Remove() can delete a half-written file if it fails.
  m_path = QString::fromStdString(path);
  if (!m_export || m_export(m_path) != 0) {
    Log("the settings could not be kept: the export of the copy failed");
    Remove();
    return false;
  }
  m_valid = true;
  return true;
}

bool CMPreferencesSnapshot::restore() {
  if (!m_valid) {
    Log("the settings cannot be restored: no copy was kept");
    return false;
  }
  // The copy stays on disk and valid whether or not the import succeeds, so restore() can be
  // called again.
  if (!m_import || m_import(m_path) != 0) {
    Log("the settings cannot be restored: the core refused the copy");
    return false;
  }
  return true;
}
