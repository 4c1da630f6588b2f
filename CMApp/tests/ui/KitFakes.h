// Recording fakes of the window seams for logic tests: alerts answered from a script, file
// dialogs answering a chosen path, a clock the test moves.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>

#include "IAlerts.h"
#include "IClock.h"
#include "IFileDialogs.h"

namespace zarvet::test {

// Each alert is recorded as "<function>: <message>" and answered with the next scripted answer
// (1000 when the script has run out).
class RecordingAlerts final : public IAlerts {
 public:
  std::deque<long> answers;
  QStringList shown;

  long CMAlert(const QString& m) override { return Record("CMAlert", m); }
  long CMAlertOkCancel(const QString& m) override { return Record("CMAlertOkCancel", m); }
  long CMAlertYesNo(const QString& m) override { return Record("CMAlertYesNo", m); }
  long CMInformationalAlert(const QString& m) override { return Record("CMInformationalAlert", m); }
  long CMInformationalAlertOkCancel(const QString& m) override { return Record("CMInformationalAlertOkCancel", m); }
  long CMInformationalAlertYesNo(const QString& m) override { return Record("CMInformationalAlertYesNo", m); }
  long CMCriticalAlert(const QString& m) override { return Record("CMCriticalAlert", m); }
  long CMCriticalAlertOkCancel(const QString& m) override { return Record("CMCriticalAlertOkCancel", m); }
  long CMCriticalAlertYesNo(const QString& m) override { return Record("CMCriticalAlertYesNo", m); }

 private:
  long Record(const char* function, const QString& message) {
    shown << QString(function) + ": " + message;
    if (answers.empty()) return 1000;
    const long answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Every dialog is recorded by its title and answers `path` (empty: the user cancelled).
class FakeFileDialogs final : public IFileDialogs {
 public:
  QString path;
  QStringList asked;

  QString openFileName(const QString& title, const QString&, const QString&) override { return Ask(title); }
  QString saveFileName(const QString& title, const QString&, const QString&) override { return Ask(title); }
  QString existingDirectory(const QString& title, const QString&) override { return Ask(title); }

 private:
  QString Ask(const QString& title) {
    asked << title;
    return path;
  }
};

// A clock that stands still until the test moves it.
class FakeClock final : public IClock {
 public:
  std::chrono::steady_clock::time_point steady{};
  time_t wall = 0;
  std::chrono::steady_clock::time_point steadyNow() const override { return steady; }
  time_t wallNow() const override { return wall; }
};

}  // namespace zarvet::test
