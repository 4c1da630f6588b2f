/*
 * Creates a private directory tree for the test process, points the environment into it and
 * removes it at normal exit. InstallEnvironment has to run first, because it sets the root that
 * MakeDir and FilesHolding build on and the owning process id that the clean-up compares. The file
 * helpers take whole paths and report failure by their result.
 */
#include "TestEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zarvet::test {
namespace {

std::string g_root;
pid_t g_owner = 0;

// ZARVET_TEST_KEEP keeps the tree when set to anything, even to an empty value. Errors of the
// removal are dropped, so they cannot throw during exit.
void RemoveTree() {
  // Forked children must not remove the parent's tree.
  if (!g_root.empty() && getpid() == g_owner && !std::getenv("ZARVET_TEST_KEEP")) {
    std::error_code ec;
    fs::remove_all(g_root, ec);
  }
}

}  // namespace

const std::string& Root() { return g_root; }

// The counter is shared by all hints and keeps repeated ones apart: "a" and then "b" give work/a-1
// and work/b-2.
std::string MakeDir(const std::string& hint) {
  static int counter = 0;
  fs::path p = fs::path(g_root) / "work" / (hint + "-" + std::to_string(++counter));
  fs::create_directories(p);
  return p.string();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> FilesHolding(const std::string& text) {
  std::vector<std::string> found;
  // is_regular_file follows links, hence the separate symlink test.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
    if (entry.is_regular_file() && !entry.is_symlink() &&
        ReadFile(entry.path().string()).find(text) != std::string::npos)
      found.push_back(entry.path());
  return found;
}

void InstallEnvironment() {
  // Read before the loop below replaces TMPDIR, so the tree lands in the outer temporary folder.
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zarvet-test-XXXXXX";
  // mkdtemp puts the final name into the buffer it is given, which must therefore be writable.
  char* made = mkdtemp(tmpl.data());
  if (!made) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  g_root = made;
  g_owner = getpid();
  const std::pair<const char*, const char*> vars[] = {
      {"HOME", "home"},           {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
      {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", "tmp"}};
  for (const auto& [name, sub] : vars) {
    fs::path p = fs::path(g_root) / sub;
    fs::create_directories(p);
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
    setenv(name, p.c_str(), 1);
  }
  std::atexit(RemoveTree);
}

}  // namespace zarvet::test
