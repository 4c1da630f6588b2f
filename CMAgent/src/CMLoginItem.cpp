/*
 * Keeps the user's login items as .desktop files in the XDG autostart folder. Adding writes a file
 * named after the bundle, while counting and removing go by the Name value inside the files, so an
 * entry under another file name is found as well. EscapeString and UnescapeString must stay each
 * other's reverse, or a written name would no longer match.
 */
#include "CMLoginItem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path AutostartFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and the folder
  // below HOME is used.
  if (config && *config == '/') return fs::path(config) / "autostart";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".config" / "autostart";
}

// A string value: backslash, line breaks and tabs escaped, a leading blank as \s.
std::string EscapeString(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == ' ' && i == 0) out += "\\s";
    else out += c;
  }
  return out;
}

std::string UnescapeString(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and stays as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      // Covers the doubled backslash, which becomes one; an unknown escape loses its backslash and
      // keeps its letter.
      default: out += text[i];
    }
  }
  return out;
}

// One Exec argument: quoted, with the characters that are special inside quotes escaped, and
// '%' doubled so that no field code is read; the string escapes apply on top.
std::string QuoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  // The escapes stack because a reader undoes the string escapes first and the quoting second:
  // a$b% becomes "a\$b%%" and is written as "a\\$b%%".
  return EscapeString(quoted + "\"");
}

// The Name= of the [Desktop Entry] group, or empty.
std::string EntryName(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Other groups, such as desktop actions, can have a Name of their own, which must not count.
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    // The exact match also passes over translated keys such as Name[de].
    if (key != "Name") continue;
    size_t start = eq + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return UnescapeString(line.substr(start));
  }
  return "";
}

std::vector<fs::path> EntriesNamed(const std::string& name) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A missing folder sets ec and yields an empty range, so there are simply no entries.
  for (const auto& item : fs::directory_iterator(AutostartFolder(), ec)) {
    if (item.path().extension() == ".desktop" && item.is_regular_file(ec) && EntryName(item.path()) == name)
      out.push_back(item.path());
  }
  return out;
}

}  // namespace

void CMAddLoginItemWithApplicationPath(const std::string& applicationPath, bool /*hidden*/) {
  const fs::path bundle = fs::path(applicationPath).lexically_normal();
  // A path with a trailing slash has no file name: /opt/Foo.app/ becomes /opt/Foo.app, and the
  // name is Foo either way.
  const fs::path bundlePath = bundle.has_filename() ? bundle : bundle.parent_path();
  const std::string name = bundlePath.stem().string();
  const std::string executable = (bundlePath / "Contents" / "MacOS" / name).string();
  std::error_code ec;
  fs::create_directories(AutostartFolder(), ec);
  const fs::path file = AutostartFolder() / (name + ".desktop");
  // Foo.desktop.tmp has the extension .tmp, so EntriesNamed passes over it while it is being
  // written.
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=" << EscapeString(name)
        << "\nExec=" << QuoteExecArgument(executable) << "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    // Catches a failed open as well as a failed write, so that an incomplete file never replaces a
    // good entry.
    if (!out.flush()) {
      fs::remove(temporary, ec);
      return;
    }
  }
  // The block above has closed the stream by now; the rename then swaps the entry in one step.
  fs::rename(temporary, file, ec);
  if (ec) fs::remove(temporary, ec);
}

void CMRemoveLoginItemWithApplicationName(const std::string& name) {
  const auto entries = EntriesNamed(name);
  std::error_code ec;
  if (!entries.empty()) fs::remove(entries.front(), ec);
}

void CMRemoveAllLoginItemsWithApplicationName(const std::string& name) {
  // Counts again after each round and stops at zero. The limit of five keeps an entry that cannot
  // be deleted from holding the caller forever.
  for (int round = 0; round < 5; ++round) {
    const int count = CMGetLoginItemCountWithApplicationName(name);
    if (count == 0) return;
    for (int i = 0; i < count; ++i) CMRemoveLoginItemWithApplicationName(name);
  }
}

int CMGetLoginItemCountWithApplicationName(const std::string& name) {
  return static_cast<int>(EntriesNamed(name).size());
}
