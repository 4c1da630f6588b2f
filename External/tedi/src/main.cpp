// The scheduled-export program: the background task runs it once per due period with one
// argument string and records its exit status.
#include <cstdio>
#include <string>

#include "CCMLibLogger.h"
#include "CTediExport.h"
#include "TediArguments.h"

int main(int argc, char** argv) {
  std::string argument = argc > 1 ? argv[1] : "";
  // Arguments that arrive split at blanks are joined again with one blank each, so the parser sees
  // a single string.
  for (int i = 2; i < argc; ++i) argument += std::string(" ") + argv[i];
  TediArguments arguments;
  std::string error;
  // The logger's paths and level come from these arguments, so a parse failure can only be
  // reported on stderr.
  if (!ParseTediArguments(argument, &arguments, &error)) {
    std::fprintf(stderr, "tedi: %s\n%s", error.c_str(), kTediUsage);
    return kTediBadArguments;
  }
  CCMLibLogger::getInstance()->InitLibLogger(arguments.execLogPath, arguments.execLogLevel, "Tedi",
                                             arguments.appLoggerPath.c_str());
  // The casts make the types match %lld whatever type int64_t stands for on the platform.
  CMLOG('i', 0, "start. startTime=%lld endTime=%lld printers=%zu", static_cast<long long>(arguments.startTime),
        static_cast<long long>(arguments.endTime), arguments.printerIds.size());
  if (!arguments.resourcePath.empty())
    CMLOG('i', 0, "resource_path is not used (the core has no language resources). resource_path=%s",
          arguments.resourcePath.c_str());
  const int code = CTediExport(arguments).Run();
  CMLOG(code == kTediDone ? 'i' : 'e', code, "end.");
  // Run's code becomes the exit status unchanged.
  return code;
}
