// joblog-probe ADDRESS [PLUGINS-FOLDER]: fetches a printer's whole job log through the plug-ins of
// the tree it runs in (Contents/Helpers beside Contents/PlugIns, wherever the tree was copied)
// and prints the records. The printer password is one line on standard input (empty: none), as
// the fetch helper takes it: a command line is visible to every user of the machine. The
// transport's port is the Port setting of molvinverudu.conf in the plug-in folder (80 unless set).
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "JoblogProbe.h"
#include "MacUtility.h"

namespace {

// The text before the first line feed; typed at a terminal, it is asked for and not echoed.
std::string ReadPassword() {
  termios saved{};
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    std::fprintf(stderr, "password (empty: none): ");
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s ADDRESS [PLUGINS-FOLDER] (the password comes as one line on standard input)\n",
                 argv[0]);
    return 2;
  }
  _tagRizaConfig config{};
  config.connectInfo.portType = std::strchr(argv[1], ':') ? 2 : 1;
  if (std::strlen(argv[1]) >= sizeof config.connectInfo.portName) {
    std::fprintf(stderr, "address too long\n");
    return 2;
  }
  std::strcpy(config.connectInfo.portName, argv[1]);
  config.commRetryCount = 1;
  config.commRetryInterval = 1000;
  const std::string typed = ReadPassword();
  std::string password = typed.empty() ? "" : "plain:" + typed;
  std::string plugins = argc > 2 ? argv[2] : CreatePluginFolderURLRef();
  if (plugins.empty()) {
    std::fprintf(stderr, "no plug-in folder beside this program; name one\n");
    return 2;
  }
  JoblogProbeResult r = RunJoblogProbe(plugins, config, password.empty() ? nullptr : password.c_str());
  if (!r.failedStep.empty()) {
    std::fprintf(stderr, "%s failed with %d (%s)\n", r.failedStep.c_str(), r.code, ResultMeaning(r.code));
    return 1;
  }
  std::printf("printer %s  MAC %s  UTC offset %d s  records %u:%u\n", argv[1], r.mac.c_str(), r.utcOffset, r.first,
              r.last);
  std::string header;
  for (const auto& f : r.fields) header += (header.empty() ? "" : ",") + f;
  std::printf("fields: %s\n", header.c_str());
  for (const auto& line : r.lines) std::printf("%s\n", line.c_str());
  return 0;
}
