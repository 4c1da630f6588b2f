// Tar archives come from printers (MiniPOP packages, media-quality data); any bytes may be in
// them. Extraction goes into a scratch folder whose target holds links out of it: after every
// input, the folder beside the target must be exactly as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tarLib.h"

namespace fs = std::filesystem;

namespace {

std::string g_root, g_target, g_outside;

void Prepare() {
  std::error_code ignored;
  fs::remove_all(g_target, ignored);
  fs::create_directories(g_target);
  fs::create_symlink(g_outside, g_target + "/up");
  fs::create_symlink(g_outside + "/victim", g_target + "/f");
}

void CheckNothingEscaped() {
  size_t outside = 0;
  for (const auto& e : fs::recursive_directory_iterator(g_outside)) outside += 1 + (e.path().filename() != "victim");
  std::ifstream victim(g_outside + "/victim");
  std::string text((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>());
  if (outside != 1 || text != "keep") __builtin_trap();
  for (const auto& e : fs::directory_iterator(g_root)) {
    const std::string name = e.path().filename();
    if (name != "target" && name != "outside" && name != "in.tar" && name.rfind("dst.tar", 0) != 0) __builtin_trap();
  }
}

void Write(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) __builtin_trap();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Entries with valid checksums from the input: [name length][name][data length][data]...; the
// first byte's high bit puts the rest of its name into the type area.
std::string Framed(const uint8_t* data, size_t size) {
  std::string out;
  size_t at = 0;
  while (at < size) {
    tarLib::HEADERINFO header{};
    const size_t wanted = data[at++] % 100;
    const size_t nameLength = std::min<size_t>(wanted, size - at);
    std::memcpy(header.name, data + at, nameLength);
    at += nameLength;
    size_t dataLength = 0;
    if (at < size) {
      const size_t claimed = data[at++] * 4u;
      dataLength = std::min<size_t>(claimed, size - at);
    }
    std::memcpy(header.mode, nameLength % 2 ? "0100666" : "0100777", 7);
    std::snprintf(header.size, sizeof header.size, "%011zo", dataLength);
    std::memcpy(header.mtime, "13727410000", 11);
    std::memcpy(header.magic, "ustar", 5);
    if (out.empty()) std::memcpy(header.prefix + 1, "0102ab12", 8);
    tarLib::setChkSum(&header);
    out.append(reinterpret_cast<const char*>(&header), sizeof header);
    out.append(reinterpret_cast<const char*>(data + at), dataLength);
    out.append((512 - dataLength % 512) % 512, '\0');
    at += dataLength;
  }
  return out + std::string(1024, '\0');
}

// Raw inputs extract without applying modes (a folder made unreadable would stall the clean-up).
void Exercise(const std::string& archive, uint32_t option) {
  const std::string path = g_root + "/in.tar";
  Write(path, archive);
  std::vector<std::string> names;
  tarLib::getArchivedPathList(path, &names);
  std::string type;
  tarLib::getMinipopType(path, &type);
  Prepare();
  std::vector<std::pair<std::string, std::string>> pairs;
  tarLib::expandTarFile(path, g_target, option, &pairs);
  CheckNothingEscaped();
  tarLib::remakeTarFile(path, g_root + "/dst.tar", {"miniPOP_", "MIT", "HMN"}, 1);
  tarLib::remakeTarFile(path, path, {"A"}, 100);
  for (const auto& e : fs::directory_iterator(g_root))
    if (e.path().filename().string().rfind("dst.tar.", 0) == 0 || e.path().filename().string().rfind("in.tar.", 0) == 0)
      __builtin_trap();  // a rewrite left its temporary file
  CheckNothingEscaped();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = fs::absolute("fuzz-tar-" + std::to_string(getpid())).string();
  g_target = g_root + "/target";
  g_outside = g_root + "/outside";
  std::error_code ignored;
  fs::remove_all(g_root, ignored);
  fs::create_directories(g_outside);
  Write(g_outside + "/victim", "keep");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(std::string(reinterpret_cast<const char*>(data), size), 0);
  Exercise(Framed(data, size), 1);
  return 0;
}
