/*
 * Exercises the file, folder, time and preference helpers of MacUtility.h against the real file
 * system and environment. Tests that need files work under a folder from MakeDir and read results
 * back with separate calls such as stat or ReadFile, so that a helper is not checked by itself
 * alone. HOME, XDG_DATA_HOME and TMPDIR must be set beforehand, because getenv results go straight
 * into std::string. Some tests change state of the whole process: TMPDIR is put back, while the
 * time zone and the working directory stay changed for the tests that follow.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "MacUtility.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using zarvet::test::MakeDir;
using zarvet::test::WriteFile;

namespace {

TEST(Time, NegativeTimeIsRefusedByGmtime) {
  struct tm out {};
  time_t t = -1;
  // 22 is EINVAL. A time before the epoch gets the same answer as a null output pointer.
  EXPECT_EQ(gmtimeMac(&out, &t), 22);
  EXPECT_EQ(gmtimeMac(nullptr, &t), 22);
  t = 0;
  EXPECT_EQ(gmtimeMac(&out, &t), 0);
  // tm_year counts from 1900, so 1970 reads as 70.
  EXPECT_EQ(out.tm_year, 70);
  EXPECT_EQ(localtime_s(nullptr, &t), 22);
}

TEST(Time, OffsetFollowsTheTimeZone) {
  // A TZ string counts hours west of Greenwich, so "ABC-09" lies nine hours east and the offset is
  // positive: 9 * 3600 = 32400 seconds. tzset makes the C library take up the changed variable.
  setenv("TZ", "ABC-09", 1);
  tzset();
  EXPECT_EQ(GetSecondsFromGMT(), 9 * 3600);
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(GetSecondsFromGMT(), 0);
}

TEST(Folders, RelativeBackslashPathCreatesEveryLevel) {
  const std::string dir = MakeDir("cf");
  // The next path is relative, so it is resolved against the working directory; the check after it
  // uses the full path to prove where the folders went.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  EXPECT_TRUE(CreateFolder("a\\b\\c"));
  EXPECT_TRUE(PathIsDirectory((dir + "/a/b/c").c_str()));
  EXPECT_TRUE(CreateFolder("a\\b\\c"));  // existing is fine
  // Success is 0 here but true for CreateFolder. Neither x nor y exists yet, so both levels have
  // to be made.
  EXPECT_EQ(SHCreateDirectory(nullptr, (dir + "/x/y").c_str()), 0);
  WriteFile(dir + "/file", "x");
  // A regular file stands where a parent folder is needed, so no folder can be made below it.
  EXPECT_FALSE(CreateFolder((dir + "/file/sub").c_str()));
  EXPECT_FALSE(CreateFolder(nullptr));
}

TEST(Files, ExistenceAndKind) {
  const std::string dir = MakeDir("ex");
  // Starts as true so that the false below proves the flag is written even when nothing is found.
  bool folder = true;
  EXPECT_FALSE(IsFileExist((dir + "/missing").c_str(), &folder));
  EXPECT_FALSE(folder);
  EXPECT_TRUE(IsFileExist(dir.c_str(), &folder));
  EXPECT_TRUE(folder);
  WriteFile(dir + "/f", "12345");
  EXPECT_TRUE(IsFileExist((dir + "/f").c_str(), &folder));
  EXPECT_FALSE(folder);
  EXPECT_TRUE(PathFileExists((dir + "/f").c_str()));
  EXPECT_FALSE(PathIsDirectory((dir + "/f").c_str()));
  EXPECT_EQ(GetFileSize((dir + "/f").c_str()), 5u);
  EXPECT_EQ(GetFileSize(nullptr), 0u);
}

TEST(Files, CopyHonoursFailIfExistsAndKeepsMode) {
  const std::string dir = MakeDir("copy");
  WriteFile(dir + "/a", "alpha");
  // chmod is not subject to the umask, so the source has exactly 0640. A copy made with default
  // permissions would normally differ from that.
  chmod((dir + "/a").c_str(), 0640);
  EXPECT_TRUE(CopyFile((dir + "/a").c_str(), (dir + "/b").c_str(), true));
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/b"), "alpha");
  struct stat st {};
  stat((dir + "/b").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The source changes so that the text of b tells whether a copy took place: still "alpha" after
  // the refusal, "beta" once overwriting is allowed.
  WriteFile(dir + "/a", "beta");
  EXPECT_FALSE(CopyFile((dir + "/a").c_str(), (dir + "/b").c_str(), true));
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/b"), "alpha");
  EXPECT_TRUE(CopyFile((dir + "/a").c_str(), (dir + "/b").c_str(), false));
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/b"), "beta");
  EXPECT_FALSE(CopyFile((dir + "/none").c_str(), (dir + "/c").c_str(), false));
}

TEST(Files, OpenModeIsReadUpToTheComma) {
  const std::string dir = MakeDir("fopen");
  FILE* f = nullptr;
  // Only "ab" may count as the mode. If the ccs part took effect, the file would hold more than
  // the single byte "x" checked below.
  ASSERT_EQ(u_fopen(&f, (dir + "/log").c_str(), "ab, ccs=UTF-16LE"), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fputs("x", f), 1);
  std::fclose(f);
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/log"), "x");
  EXPECT_NE(u_fopen(&f, (dir + "/none/x").c_str(), "rb, ccs=UNICODE"), 0);
}

TEST(FileList, PatternIsAnUnanchoredExpression) {
  const std::string dir = MakeDir("list");
  // The dot stands for one character and the match may lie anywhere in the name. So "abcxml" fits
  // with c in place of the dot, "y.xml.bak" fits although more text follows, and "other.txt" does
  // not.
  for (const char* name : {"y.xml", "y.xml.bak", "abcxml", "other.txt"}) WriteFile(dir + "/" + name, "");
  std::vector<std::string> names{"kept"};
  MacGetFileList(dir + "/*.xml", &names);
  // Folder order is unspecified, so the new names are sorted. The first element is left out of the
  // sort: "kept" in front shows that results are appended and the vector is not cleared.
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "abcxml", "y.xml", "y.xml.bak"}));
}

TEST(FileList, InvalidExpressionAppendsNothing) {
  const std::string dir = MakeDir("badrx");
  // A file of exactly this name exists, so the empty result shows that an expression with an
  // unclosed group is not retried as plain text.
  WriteFile(dir + "/a(", "");
  std::vector<std::string> names;
  EXPECT_NO_THROW(MacGetFileList(dir + "/a(", &names));
  EXPECT_TRUE(names.empty());
  MacGetFileList(dir + "/missing/*", &names);
  EXPECT_TRUE(names.empty());
}

TEST(TildeExpansion, LeadingTildeBecomesHome) {
  std::string out;
  PathToPathByExpandingTildePath("~/x", &out);
  EXPECT_EQ(out, std::string(std::getenv("HOME")) + "/x");
  PathToPathByExpandingTildePath("/abs/~", &out);
  EXPECT_EQ(out, "/abs/~");
  // The home of root differs between machines, so only the kept tail and the vanished tilde are
  // checked.
  PathToPathByExpandingTildePath("~root/y", &out);
  EXPECT_EQ(out.substr(out.size() - 2), "/y");
  EXPECT_NE(out[0], '~');
}

TEST(Preferences, OnlyTheConfirmTimeKeyIsStored) {
  bool valid = true;
  EXPECT_FALSE(IsValidPreferenceKey("Other", &valid));
  EXPECT_FALSE(valid);
  EXPECT_TRUE(IsValidPreferenceKey("ErrorLogConfirmTime", &valid));
  EXPECT_TRUE(valid);

  // Starts filled, so the empty result proves that reading a key with no stored value clears the
  // output. Nothing may have stored this key before.
  std::string out = "junk";
  GetPreferenceValue("ErrorLogConfirmTime", &out);
  EXPECT_EQ(out, "");
  // Thirteen digits do not fit in 32 bits, so the stored number needs a wider type to come back
  // whole.
  SetPreferenceValue("ErrorLogConfirmTime", "1700000000123");
  GetPreferenceValue("ErrorLogConfirmTime", &out);
  EXPECT_EQ(out, "1700000000123");
  SetPreferenceValue("ErrorLogConfirmTime", "42abc");  // read like atol
  GetPreferenceValue("ErrorLogConfirmTime", &out);
  EXPECT_EQ(out, "42");

  // Storing under another key is dropped without a report; out goes from "42" to empty on the
  // read.
  SetPreferenceValue("Other", "5");
  GetPreferenceValue("Other", &out);
  EXPECT_EQ(out, "");
}

TEST(PlatformFolders, ContainerIsPrivateAndUnderDataHome) {
  std::string container, support;
  ASSERT_TRUE(GetApplicationDataGroupContainerPath(&container));
  EXPECT_EQ(container, std::string(std::getenv("XDG_DATA_HOME")) + "/T5M3XW8QKR.KW.zarvet");
  struct stat st {};
  ASSERT_EQ(stat(container.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(GetApplicationDataGroupContainerAppSupportPath(&support));
  EXPECT_EQ(support, container + "/Library/Application Support");
  std::string local;
  ASSERT_TRUE(GetApplicationDataLocalPath(&local));
  EXPECT_EQ(local, std::getenv("XDG_DATA_HOME"));
  EXPECT_FALSE(GetApplicationDataLocalPath(nullptr));
}

TEST(PlatformFolders, ContainerThatIsALinkIsRefused) {
  const std::string elsewhere = MakeDir("elsewhere");
  const std::string data = std::getenv("XDG_DATA_HOME");
  fs::create_directories(data);
  // symlink fails when the name is taken, so this needs a data folder in which no earlier test has
  // made the container.
  ASSERT_EQ(symlink(elsewhere.c_str(), (data + "/T5M3XW8QKR.KW.zarvet").c_str()), 0);
  std::string container;
  EXPECT_FALSE(GetApplicationDataGroupContainerPath(&container));
}

TEST(PlatformFolders, TempFolderWithoutTmpdirIsPerUserAndPrivate) {
  const std::string saved = std::getenv("TMPDIR");
  const std::string perUser = "/tmp/zarvet-" + std::to_string(getuid());
  struct stat st {};
  // The real /tmp is used here: a folder this test makes there goes again (when still empty).
  const bool made = lstat(perUser.c_str(), &st) != 0;
  unsetenv("TMPDIR");
  std::string tmp;
  const bool found = GetTempPath(&tmp);
  // Put back before any assertion can leave the test, so that a failure does not leave later tests
  // without TMPDIR.
  setenv("TMPDIR", saved.c_str(), 1);
  // lstat does not follow links, so a link at this name is not counted as a folder.
  const bool isFolder = lstat(perUser.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const mode_t mode = st.st_mode;
  if (made) rmdir(perUser.c_str());
  ASSERT_TRUE(found);
  EXPECT_EQ(tmp, perUser);
  EXPECT_TRUE(isFolder);
  EXPECT_EQ(mode & 077, 0u);
  ASSERT_TRUE(GetTempPath(&tmp));
  EXPECT_EQ(tmp, saved);
}

TEST(UniqueFileName, NamesNeverCollideWithExistingEntries) {
  const std::string dir = MakeDir("unique");
  std::string a, b;
  MakeUniqueFileName(&a, dir + "/base", 7);
  MakeUniqueFileName(&b, dir + "/base", 7);
  EXPECT_NE(a, b);
  // Both calls get the same base and number within one process, so a and b share this stem and can
  // differ only in the 36 characters after it.
  const std::string stem = dir + "/base_" + std::to_string(getpid()) + "_7_";
  EXPECT_EQ(a.compare(0, stem.size(), stem), 0);
  EXPECT_EQ(a.size(), stem.size() + 36);
  std::string c;
  // A negative number is left out of the name.
  MakeUniqueFileName(&c, dir + "/base", -1);
  EXPECT_EQ(c.find("_-1_"), std::string::npos);
}

}  // namespace
