// Golden files: the bytes a format writer produces from a fixture, compared byte for byte with a
// committed reference in <test folder>/golden/. A missing reference fails; run the test with
// ZARVET_UPDATE_GOLDEN=1 to write the references after a deliberate change of a format.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "TestEnvironment.h"

namespace zarvet::test {

inline std::string GoldenPath(const std::string& name) { return std::string(TEST_SOURCE_DIR) + "/golden/" + name; }

inline void ExpectMatchesGolden(const std::string& name, const std::string& bytes) {
  const std::string path = GoldenPath(name);
  if (std::getenv("ZARVET_UPDATE_GOLDEN")) {
    ASSERT_TRUE(WriteFile(path, bytes)) << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no reference file " << path << " (write it with ZARVET_UPDATE_GOLDEN=1)";
    return;
  }
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), expected.size()) << name;
  size_t at = 0;
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
  EXPECT_TRUE(bytes == expected) << name << " differs from its reference at byte " << at;
}

}  // namespace zarvet::test
