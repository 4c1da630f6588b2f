// joblog-dump [--records] DATABASE-FOLDER [PLUGINS-FOLDER]: prints the printers of a job-log
// database with their record counts (and with --records every record) through the database driver
// of the tree it runs in (Contents/Helpers beside Contents/PlugIns) or of the plug-in folder named.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "JoblogDump.h"
#include "MacUtility.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool records = false;
  if (!args.empty() && args.front() == "--records") {
    records = true;
    args.erase(args.begin());
  }
  if (args.empty() || args.size() > 2 || args.front().empty() || args.front()[0] == '-') {
    std::fprintf(stderr, "usage: %s [--records] DATABASE-FOLDER [PLUGINS-FOLDER]\n", argv[0]);
    return 2;
  }
  const std::string plugins = args.size() > 1 ? args[1] : CreatePluginFolderURLRef();
  if (plugins.empty()) {
    std::fprintf(stderr, "no plug-in folder beside this program; name one\n");
    return 2;
  }
  std::vector<JoblogDumpPrinter> printers;
  std::string error;
  if (!ReadJoblogDatabase(plugins + "/zarvetDbdrv.plugin", args.front(), &printers, &error)) {
    std::fprintf(stderr, "joblog-dump: %s\n", error.c_str());
    return 1;
  }
  std::fputs(FormatJoblogDump(printers, records).c_str(), stdout);
  return 0;
}
