/*
 * Tests the owner and section name lists: how a name gets its id, how repeated adds and deletes
 * move its count, and how a list comes back from its file. Each test works in a folder from
 * MakeDir. Some put hand-built bytes in a list file and then construct a list over it; others let
 * one list object write and a second one read. The helpers at the top build entries in the layout
 * the lists read, so a change of that layout has to be made here too. The last test takes an owner
 * list through PreCommit, Commit and PostCommit and looks at the file and its backup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CDBObfuscate.h"
#include "COwnerList.h"
#include "CSectionList.h"
#include "LogRecorder.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Lowest byte first whatever the machine's byte order: 0x10003 becomes 03 00 01 00.
std::string U32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// One stored entry of a list file, scrambled the way the list's own file is.
std::string OwnerEntry(uint32_t id, const std::string& name, int32_t count) {
  // Scrambling keeps the length, so the one length field in the entry fits both the plain and the
  // scrambled name.
  std::string scrambled(name.size(), '\0');
  CDBObfuscate::ObfuscateOwner(name.size(), reinterpret_cast<const unsigned char*>(name.data()),
                               reinterpret_cast<unsigned char*>(scrambled.data()));
  // For "ann" this is 4 + 4 + 3 + 4 = 15 bytes. The cuts in the damaged-file test rely on these
  // offsets: 2 falls in the id, 6 in the length, 9 in the name and 14 in the count.
  return U32(id) + U32(static_cast<uint32_t>(name.size())) + scrambled + U32(static_cast<uint32_t>(count));
}

// Same layout as an owner entry, but with the scrambling of the section lists. The id takes 32
// bits here too, although the section list hands out 16-bit ids.
std::string SectionEntry(uint32_t id, const std::string& name, int32_t count) {
  std::string scrambled(name.size(), '\0');
  CDBObfuscate::ObfuscateSection(name.size(), reinterpret_cast<const unsigned char*>(name.data()),
                                 reinterpret_cast<unsigned char*>(scrambled.data()));
  return U32(id) + U32(static_cast<uint32_t>(name.size())) + scrambled + U32(static_cast<uint32_t>(count));
}

// Copies names and counts out in the order the list gives them, so that a test can compare them
// with a literal in one step.
std::vector<std::pair<std::string, int>> Entries(const COwnerList& list) {
  std::vector<COwnerSection*> entries;
  list.GetOwnerList(&entries);
  std::vector<std::pair<std::string, int>> out;
  for (auto* e : entries) out.emplace_back(e->GetUtf8Data(), e->GetCount());
  return out;
}

TEST(NameList, NewNameGetsLargestIdPlusOneAndFreedIdsAreNotReused) {
  const std::string dir = zarvet::test::MakeDir("db");
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/ownerList",
                                      OwnerEntry(1, "ann", 1) + OwnerEntry(2, "bob", 1) + OwnerEntry(5, "cid", 1)));
  COwnerList owners(dir);
  uint32_t id = 0;
  // The largest stored id is 5, so the new name gets 6 although 3 and 4 are free.
  ASSERT_EQ(owners.AddOwner("dan", &id), 0);
  EXPECT_EQ(id, 6u);
  // A name already in the list gives back its own id and makes no new entry, hence 3 stored + 1
  // new = 4 below.
  ASSERT_EQ(owners.AddOwner("bob", &id), 0);
  EXPECT_EQ(id, 2u);
  EXPECT_EQ(Entries(owners).size(), 4u);

  const std::string empty = zarvet::test::MakeDir("db");
  CSectionList sections(empty, CSectionList::kSectionFileName);
  uint16_t sid = 0;
  ASSERT_EQ(sections.AddSection("", &sid), 0);
  EXPECT_EQ(sid, 1) << "an empty name is an ordinary name";
}

TEST(NameList, LastReferenceRemovesTheEntry) {
  const std::string dir = zarvet::test::MakeDir("db");
  COwnerList owners(dir);
  uint32_t id = 0;
  // Three adds of one name make one entry with the count 3, and each delete takes one off.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(owners.AddOwner("ann", &id), 0);
  EXPECT_EQ(Entries(owners), (std::vector<std::pair<std::string, int>>{{"ann", 3}}));
  EXPECT_EQ(owners.DeleteOwner(id), 0);
  EXPECT_EQ(owners.DeleteOwner(id), 0);
  // Two of the three references are gone, so the entry must still be there; the next delete takes
  // the last one.
  ASSERT_NE(owners.GetOwner(id), nullptr);
  EXPECT_EQ(owners.DeleteOwner(id), 0);
  EXPECT_EQ(owners.GetOwner(id), nullptr);
  EXPECT_EQ(owners.DeleteOwner(id), -1);
  EXPECT_EQ(owners.DeleteOwner(0), -1);
  EXPECT_EQ(owners.GetOwner(0), nullptr);
}

TEST(NameList, NamesDifferingAfterAZeroByteAreDifferentNames) {
  const std::string dir = zarvet::test::MakeDir("db");
  CSectionList sections(dir, CSectionList::kSectionFileName);
  uint16_t a = 0, b = 0;
  // The explicit length 4 is needed: built from the bare literal, both strings would end at the
  // zero byte and be the same "ab".
  ASSERT_EQ(sections.AddSection(std::string("ab\0x", 4), &a), 0);
  ASSERT_EQ(sections.AddSection(std::string("ab\0y", 4), &b), 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(sections.GetSectionMngId(std::string("ab\0y", 4)), b);
  // 0 is the answer for a name that is not in the list; sharing the bytes before the zero is not a
  // match.
  EXPECT_EQ(sections.GetSectionMngId("ab"), 0);
  std::vector<COwnerSection*> entries;
  sections.GetSectionList(&entries);
  ASSERT_EQ(entries.size(), 2u);
  // The name handed out ends at the zero byte, so the two entries look alike here although their
  // ids differ.
  EXPECT_EQ(entries[0]->GetName(), "ab");
  EXPECT_EQ(entries[1]->GetName(), "ab");
}

// Ids past the top would wrap to 0 ("no name") and then collide with ids in use.
TEST(NameList, NoNewIdPastTheTopOfTheIdRange) {
  const std::string dir = zarvet::test::MakeDir("db");
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/sectionList", SectionEntry(0xFFFF, "top", 1)));
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/ownerList", OwnerEntry(0xFFFFFFFF, "top", 1)));
  zarvet::test::LogRecorder log;
  CSectionList sections(dir, CSectionList::kSectionFileName);
  COwnerList owners(dir);
  // 7 is a marker: an add that fails must leave the caller's id as it was.
  uint16_t sid = 7;
  uint32_t oid = 7;
  EXPECT_EQ(sections.AddSection("new", &sid), -1);
  EXPECT_EQ(owners.AddOwner("new", &oid), -1);
  EXPECT_EQ(sid, 7);
  EXPECT_EQ(oid, 7u);
  // A name already stored needs no new id, so adding it still works with the top id taken.
  EXPECT_EQ(sections.AddSection("top", &sid), 0);
  EXPECT_EQ(sid, 0xFFFF);
  EXPECT_EQ(owners.AddOwner("top", &oid), 0);
  EXPECT_EQ(oid, 0xFFFFFFFFu);
  EXPECT_TRUE(log.Contains("no free id"));
}

TEST(NameList, WriteAndReadKeepIdsNamesAndCounts) {
  const std::string dir = zarvet::test::MakeDir("db");
  {
    // These lists go out of scope before new ones are made, so the checks below see what came from
    // the files.
    COwnerList owners(dir);
    CSectionList sections(dir, CSectionList::kAccountId2FileName);
    uint32_t id;
    uint16_t sid;
    // Ids follow the first appearance: "ann" 1, "bob" 2, the third name 3. The counts end at 3, 2
    // and 1.
    for (const char* name : {"ann", "bob", "ann", "\xE6\x97\xA5\xE6\x9C\xAC", "bob", "ann"}) {
      owners.AddOwner(name, &id);
      sections.AddSection(name, &sid);
    }
    ASSERT_EQ(owners.WriteOwnerList(), 0);
    ASSERT_EQ(sections.WriteSectionList(), 0);
  }
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/ownerList").find("ann"), std::string::npos) << "names are scrambled";
  COwnerList owners(dir);
  const std::vector<std::pair<std::string, int>> expected{{"ann", 3}, {"bob", 2}, {"\xE6\x97\xA5\xE6\x9C\xAC", 1}};
  EXPECT_EQ(Entries(owners), expected);
  CSectionList sections(dir, CSectionList::kAccountId2FileName);
  EXPECT_EQ(sections.GetSectionMngId("bob"), 2);
  EXPECT_EQ(*sections.GetSection(3), "\xE6\x97\xA5\xE6\x9C\xAC");
}

// The bytes of an ownerList file, with the result ReadOwnerList must give for them and the entries
// that must be left.
struct FileCase {
  const char* name;
  std::string bytes;
  int result;
  std::vector<std::pair<std::string, int>> entries;
};

TEST(NameList, DamagedFileKeepsTheEntriesBeforeTheDamage) {
  const std::string two = OwnerEntry(1, "ann", 2) + OwnerEntry(2, "bob", 1);
  const std::string third = OwnerEntry(3, "cid", 4);
  // An entry cut short is dropped and the read still gives 0, while a name length over 256 gives
  // -1. The 261 bytes in that case are 257 for the name and 4 for the count, so the entry is
  // complete and its length alone is the reason to stop.
  const FileCase cases[] = {
      {"empty file", "", 0, {}},
      {"ends after an entry", two, 0, {{"ann", 2}, {"bob", 1}}},
      {"cut in the id", two + third.substr(0, 2), 0, {{"ann", 2}, {"bob", 1}}},
      {"cut in the length", two + third.substr(0, 6), 0, {{"ann", 2}, {"bob", 1}}},
      {"cut in the name", two + third.substr(0, 9), 0, {{"ann", 2}, {"bob", 1}}},
      {"cut in the count", two + third.substr(0, third.size() - 1), 0, {{"ann", 2}, {"bob", 1}}},
      {"count 0 reads as 1", OwnerEntry(1, "ann", 0) + OwnerEntry(2, "bob", -4), 0, {{"ann", 1}, {"bob", 1}}},
      {"name over 256 bytes", two + U32(3) + U32(257) + std::string(261, 'x'), -1, {{"ann", 2}, {"bob", 1}}},
      {"repeated id keeps the first", OwnerEntry(1, "ann", 1) + OwnerEntry(1, "bob", 1), 0, {{"ann", 1}}},
  };
  for (const auto& c : cases) {
    const std::string dir = zarvet::test::MakeDir("db");
    ASSERT_TRUE(zarvet::test::WriteFile(dir + "/ownerList", c.bytes));
    // Constructing the list already reads the file, so the entries can be checked before
    // ReadOwnerList is called for its result.
    COwnerList owners(dir);
    EXPECT_EQ(Entries(owners), c.entries) << c.name;
    EXPECT_EQ(owners.ReadOwnerList(), c.result) << c.name;
  }
}

TEST(NameList, SectionIdsUseTheLow16BitsOfTheStoredId) {
  const std::string dir = zarvet::test::MakeDir("db");
  // 0x10003 & 0xFFFF = 3, the id looked up below.
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/sectionList", SectionEntry(0x10003, "sales", 1)));
  CSectionList sections(dir, CSectionList::kSectionFileName);
  ASSERT_NE(sections.GetSection(3), nullptr);
  EXPECT_EQ(*sections.GetSection(3), "sales");
}

// An imported name longer than a stored name may be must not make the reader stop at it.
TEST(NameList, LongNameIsStoredCutAtACharacterAndLaterEntriesStillRead) {
  const std::string dir = zarvet::test::MakeDir("db");
  // With 255 one-byte characters in front, the first 3-byte character takes bytes 256 to 258, so a
  // cut at 256 would split it.
  std::string longName(255, 'a');
  while (longName.size() < 600) longName += "\xE6\x97\xA5";  // 3-byte characters straddle byte 256
  uint32_t longId = 0, after = 0;
  {
    COwnerList owners(dir);
    uint32_t id;
    ASSERT_EQ(owners.AddOwner("first", &id), 0);
    ASSERT_EQ(owners.AddOwner(longName, &longId), 0);
    ASSERT_EQ(owners.AddOwner("after", &after), 0);
    uint32_t again = 0;
    // In the session that added it, the full long name must still find its entry, or each further
    // add would make another one.
    ASSERT_EQ(owners.AddOwner(longName, &again), 0);
    EXPECT_EQ(again, longId);
    EXPECT_EQ(owners.GetOwnerMngId(longName), longId);
    ASSERT_EQ(owners.WriteOwnerList(), 0);
  }
  COwnerList owners(dir);
  EXPECT_EQ(owners.ReadOwnerList(), 0);
  ASSERT_NE(owners.GetOwner(longId), nullptr);
  const std::string stored = *owners.GetOwner(longId);
  EXPECT_LE(stored.size(), 256u);
  EXPECT_EQ(stored, longName.substr(0, 255)) << "the character across byte 256 is left out whole";
  EXPECT_TRUE(IsValidUtf8(stored));
  ASSERT_NE(owners.GetOwner(after), nullptr);
  EXPECT_EQ(*owners.GetOwner(after), "after");
}

TEST(NameList, CommitShareRestoresTheFileBeforeTheCommit) {
  const std::string dir = zarvet::test::MakeDir("db");
  COwnerList owners(dir);
  uint32_t id;
  owners.AddOwner("ann", &id);
  // No file before: a failed commit leaves none.
  ASSERT_EQ(owners.PreCommit(), 0);
  EXPECT_FALSE(fs::exists(dir + "/ownerList_bk"));
  ASSERT_EQ(owners.Commit(), 0);
  ASSERT_EQ(owners.PostCommit(false), 0);
  EXPECT_FALSE(fs::exists(dir + "/ownerList"));
  EXPECT_EQ(Entries(owners).size(), 1u) << "memory is not touched";

  // A commit that is not taken back gives the file to compare with; it holds "ann" alone.
  ASSERT_EQ(owners.Commit(), 0);
  const std::string before = zarvet::test::ReadFile(dir + "/ownerList");
  owners.AddOwner("bob", &id);
  ASSERT_EQ(owners.PreCommit(), 0);
  ASSERT_EQ(owners.Commit(), 0);
  // The failed commit had written "bob" as well; taking it back must restore the earlier bytes and
  // leave no backup behind.
  ASSERT_EQ(owners.PostCommit(false), 0);
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/ownerList"), before);
  EXPECT_FALSE(fs::exists(dir + "/ownerList_bk"));
  // Memory still holds "bob" after the failed commit, so this one writes both names and the file
  // differs from the earlier bytes.
  ASSERT_EQ(owners.PreCommit(), 0);
  ASSERT_EQ(owners.Commit(), 0);
  ASSERT_EQ(owners.PostCommit(true), 0);
  EXPECT_NE(zarvet::test::ReadFile(dir + "/ownerList"), before);
  EXPECT_FALSE(fs::exists(dir + "/ownerList_bk"));
  EXPECT_EQ(owners.GetVolume(), fs::file_size(dir + "/ownerList"));
}

}  // namespace
