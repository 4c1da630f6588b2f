// The windows' error lines in the application's log (level 'e', code 10 unless told). Tests
// may take the lines instead with a sink of their own.
#pragma once

#include <QString>

#include <functional>

namespace CMWindowLog {
using Sink = std::function<void(const QString& message)>;
void error(const QString& message, int code = 10);
// Sets the sink that receives every line instead of the log (empty: the log again); gives the
// previous one.
Sink setSink(Sink sink);
}  // namespace CMWindowLog
