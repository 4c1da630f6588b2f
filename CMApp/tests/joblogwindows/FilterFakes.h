// Recording stand-ins for the filter dialogs: the configuration's filter setters and the log.
#pragma once

#include <QStringList>

#include "CMWindowLog.h"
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
