// A fetch helper or export program for the worker tests. Each run writes its argument and, for a
// fetch, its standard input to $FAKE_DIR/<pid>.run, and "+<pid>"/"-<pid>" lines around a sleep of
// $FAKE_SLEEP_MS to $FAKE_DIR/trace. A fetch (argument from "setcion=detchinfo") ends as its printer
// id asks: "exit<n>" exits with n, "signal<n>" raises n. An export writes "destination_path" and
// exits with $FAKE_EXPORT_EXIT (0 when unset).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "CStringUtils.h"

namespace {

std::map<std::string, std::string> Items(const std::string& argument) {
  std::map<std::string, std::string> items;
  std::stringstream in(argument);
  for (std::string item; std::getline(in, item, ',');) {
    const size_t eq = item.find('=');
    std::string value;
    if (eq != std::string::npos && CStringUtils::DecodeCommandValue(item.substr(eq + 1), &value))
      items.emplace(item.substr(0, eq), value);
  }
  return items;
}

void Trace(const std::string& dir, char mark) {
  const int fd = open((dir + "/trace").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = mark + std::to_string(getpid()) + "\n";
  [[maybe_unused]] ssize_t n = write(fd, line.data(), line.size());
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string argument = argc > 1 ? argv[1] : "";
  const bool fetch = argument.rfind("setcion=detchinfo", 0) == 0;
  const char* dirText = std::getenv("FAKE_DIR");
  const std::string dir = dirText ? dirText : ".";
  std::string input;
  if (fetch) input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  {
    std::ofstream out(dir + "/" + std::to_string(getpid()) + ".run", std::ios::binary);
    out << "argc=" << argc << "\narg=" << argument << "\n";
    if (fetch) out << "stdin=" << input << "<EOF>\n";
  }
  Trace(dir, '+');
  if (const char* ms = std::getenv("FAKE_SLEEP_MS")) usleep(static_cast<useconds_t>(std::atoi(ms)) * 1000);
  Trace(dir, '-');
  const auto items = Items(argument);
  if (fetch) {
    const auto id = items.find("printerid");
    const std::string printer = id == items.end() ? "" : id->second;
    if (printer.rfind("signal", 0) == 0) raise(std::atoi(printer.c_str() + 6));
    if (printer.rfind("exit", 0) == 0) return std::atoi(printer.c_str() + 4);
    return 0;
  }
  const char* code = std::getenv("FAKE_EXPORT_EXIT");
  const int exitCode = code ? std::atoi(code) : 0;
  const auto destination = items.find("destination_path");
  if (exitCode == 0 && destination != items.end()) std::ofstream(destination->second) << "job costs\n";
  return exitCode;
}
