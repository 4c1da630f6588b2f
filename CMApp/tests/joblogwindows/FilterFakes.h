// Recording stand-ins of the job-log windows' tests: the configuration's filter setters, the
// log, and a clock whose minimum times have always passed.
#pragma once

#include <QStringList>

#include <chrono>
#include <ctime>
#include <mutex>

#include "CMWindowLog.h"
#include "IClock.h"
#include "IFilterSettings.h"

namespace zarvet::test {

class RecordingFilterSettings final : public IFilterSettings {
 public:
  QStringList calls;
  BasicFilterList printers, sections, accountId2s, owners;
  SpanFilterList spans;
  OTHER_FILTER_TYPE other = OTHER_FILTER_TYPE_SECTION;

  void SetPrinterFilter(FILTERING_TYPE type, const BasicFilterList& list) override {
    Call("SetPrinterFilter", type), printers = list;
  }
  void SetSpanFilter(FILTERING_TYPE type, const SpanFilterList& list) override { Call("SetSpanFilter", type), spans = list; }
  void SetSelectedOtherFilterType(FILTERING_TYPE type, OTHER_FILTER_TYPE value) override {
    Call("SetSelectedOtherFilterType", type), other = value;
  }
  void SetSectionFilter(FILTERING_TYPE type, const BasicFilterList& list) override {
    Call("SetSectionFilter", type), sections = list;
  }
  void SetAccountId2Filter(FILTERING_TYPE type, const BasicFilterList& list) override {
    Call("SetAccountId2Filter", type), accountId2s = list;
  }
  void SetOwnerFilter(FILTERING_TYPE type, const BasicFilterList& list) override {
    Call("SetOwnerFilter", type), owners = list;
  }

 private:
  void Call(const char* name, FILTERING_TYPE type) { calls << QString("%1(%2)").arg(name).arg(type); }
};

// Each look at the steady clock is a second later, so a progress session's minimum time has
// always passed.
class RunningClock final : public IClock {
 public:
  std::chrono::steady_clock::time_point steadyNow() const override {
    std::lock_guard lock(m_mutex);
    return m_now += std::chrono::seconds(1);
  }
  time_t wallNow() const override { return wall; }
  time_t wall = 1767225600;

 private:
  mutable std::mutex m_mutex;
  mutable std::chrono::steady_clock::time_point m_now{};
};

// Takes the windows' error lines for its lifetime.
class LoggedLines {
 public:
  QStringList lines;
  LoggedLines() { previous_ = CMWindowLog::setSink([this](const QString& line) { lines << line; }); }
  ~LoggedLines() { CMWindowLog::setSink(previous_); }
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;

 private:
  CMWindowLog::Sink previous_;
};

}  // namespace zarvet::test
