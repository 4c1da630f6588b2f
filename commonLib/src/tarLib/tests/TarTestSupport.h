// Fixtures of the tar tests: files with set times, and archives built header by header.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "tarLib.h"

namespace tar_test {

inline void MakeFile(const std::string& path, const std::string& bytes, time_t mtime = 1600000000) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(zarvet::test::WriteFile(path, bytes));
  struct utimbuf times{mtime, mtime};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// One entry of a hand-made archive: any name, any data, an optional type text.
struct Entry {
  std::string name;
  std::string data;
  std::string type;
};

inline tarLib::HEADERINFO Header(const Entry& entry) {
  tarLib::HEADERINFO header{};
  std::memcpy(header.name, entry.name.data(), std::min<size_t>(entry.name.size(), 100));
  const bool dir = !entry.name.empty() && entry.name.back() == '/';
  std::memcpy(header.mode, dir ? "0040777" : "0100666", 7);
  std::snprintf(header.size, sizeof header.size, "%011llo", static_cast<unsigned long long>(entry.data.size()));
  std::memcpy(header.mtime, "13727410000", 11);
  header.typeflag = '0';
  std::memcpy(header.magic, "ustar", 5);
  std::memcpy(header.version, "00", 2);
  std::memcpy(header.prefix + 1, entry.type.data(), std::min<size_t>(entry.type.size(), 154));
  tarLib::setChkSum(&header);
  return header;
}

inline std::string Block(const tarLib::HEADERINFO& header) {
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

inline std::string Padded(const std::string& data) {
  return data + std::string((512 - data.size() % 512) % 512, '\0');
}

// Entries without the end blocks (a media-quality block is laid out this way).
inline std::string Entries(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) out += Block(Header(e)) + Padded(e.data);
  return out;
}

inline std::string Archive(const std::vector<Entry>& entries) { return Entries(entries) + std::string(1024, '\0'); }

inline std::vector<std::string> Names(const std::string& archive) {
  std::vector<std::string> names;
  EXPECT_EQ(tarLib::getArchivedPathList(archive, &names), 0);
  return names;
}

}  // namespace tar_test
