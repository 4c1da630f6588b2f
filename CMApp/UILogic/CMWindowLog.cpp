/*
 * Sends a line to the sink when one is set, otherwise to the log; a mutex guards the sink.
 */
#include "CMWindowLog.h"

#include <mutex>
#include <utility>

#include "CLogManager.h"
#include "CString.h"

namespace {
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
CMWindowLog::Sink& TheSink() {
  static CMWindowLog::Sink sink;
  return sink;
}
}  // namespace

void CMWindowLog::error(const QString& message, int code) {
  {
    std::lock_guard lock(SinkMutex());
    // The sink runs with the mutex held, so it must not call error or setSink.
    if (TheSink()) return TheSink()(message);
  }
  CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, code, 'e', "", "", CString(message.toUtf8().constData()));
}

CMWindowLog::Sink CMWindowLog::setSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  return std::exchange(TheSink(), std::move(sink));
}
