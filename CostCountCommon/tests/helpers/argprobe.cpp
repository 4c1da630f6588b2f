// A child for the launch tests. Writes its arguments and standard input to $PROBE_OUT, then
// sleeps $PROBE_SLEEP_MS, then turns into the program $PROBE_EXEC (which sleeps a minute), raises
// $PROBE_SIGNAL, or exits with $PROBE_EXIT.
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  // Descriptors beyond 0-2 must not reach a child; count them before opening anything.
  int extra = 0;
  for (int fd = 3; fd < 256; ++fd)
    if (fcntl(fd, F_GETFD) != -1) ++extra;
  if (const char* path = std::getenv("PROBE_OUT")) {
    std::ofstream out(path, std::ios::binary);
    out << "argc=" << argc << "\n";
    for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    if (std::getenv("PROBE_READ_STDIN")) {
      std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
      out << "stdin=" << in << "<EOF>\n";
    }
    out << "extrafds=" << extra << "\n";
  }
  if (const char* ms = std::getenv("PROBE_SLEEP_MS")) usleep(static_cast<useconds_t>(std::atoi(ms)) * 1000);
  if (const char* program = std::getenv("PROBE_EXEC")) {
    const std::string path = program;
    unsetenv("PROBE_EXEC");
    unsetenv("PROBE_OUT");
    setenv("PROBE_SLEEP_MS", "60000", 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    return 127;
  }
  if (const char* sig = std::getenv("PROBE_SIGNAL")) raise(std::atoi(sig));
  const char* code = std::getenv("PROBE_EXIT");
  return code ? std::atoi(code) : 0;
}
