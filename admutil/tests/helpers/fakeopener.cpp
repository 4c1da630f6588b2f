// Stands in for xdg-open: appends its arguments to $FAKE_OPENER_LOG, one line per call, and exits
// with $FAKE_OPENER_EXIT (0 when unset), after $FAKE_OPENER_SLEEP_MS milliseconds when set.
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  if (const char* log = std::getenv("FAKE_OPENER_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      for (int i = 1; i < argc; ++i) std::fprintf(f, i > 1 ? " %s" : "%s", argv[i]);
      std::fputc('\n', f);
      std::fclose(f);
    }
  }
  if (const char* ms = std::getenv("FAKE_OPENER_SLEEP_MS")) {
    long n = std::atol(ms);
    timespec pause{n / 1000, (n % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  const char* code = std::getenv("FAKE_OPENER_EXIT");
  return code ? std::atoi(code) : 0;
}
