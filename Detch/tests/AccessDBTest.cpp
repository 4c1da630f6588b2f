// The database access on its own, in this process, against the real driver.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CAccessDB.h"
#include "JobLogDBInterface.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace {

// The field with the larger order value is listed first, so an unsorted set would show. The value
// 4000000000 does not fit a signed 32-bit integer. The array form of the deleter is required by
// new[].
std::shared_ptr<const tagJoblogField_t> TwoFields() {
  std::shared_ptr<tagJoblogField_t> fields(new tagJoblogField_t[2](), std::default_delete<tagJoblogField_t[]>());
  std::strcpy(fields.get()[0].name, "huge");
  fields.get()[0].order = 4000000000u;
  std::strcpy(fields.get()[1].name, "small");
  fields.get()[1].order = 3;
  return fields;
}

// Order values are the printer's; a set whose values are far apart is still sent at once, in order.
TEST(AccessDB, FieldSetGoesInOrderOfItsOrderValuesHoweverFarApart) {
  const std::string folder = zarvet::test::MakeDir("db");
  CDetchFieldSet set;
  set.SetData(2, TwoFields(), true);
  {
    // Scoped so that this access is gone before the driver is loaded and read directly below.
    CAccessDB db(folder, 0, TEST_DBDRV_PLUGIN, nullptr);
    ASSERT_EQ(db.ConnectDB(), 0);
    EXPECT_EQ(db.AddFieldSet(&set), 0);
    EXPECT_EQ(db.Commit(), 0);
    EXPECT_EQ(db.DisconnectDB(), 0);
  }
  // Reads the set back through the driver's own exports, so the check does not rely on CAccessDB.
  HMODULE driver = LoadLibrary(TEST_DBDRV_PLUGIN);
  auto start = reinterpret_cast<int (*)(const char*, unsigned long long)>(GetProcAddress(driver, "StartJobLogDB"));
  auto end = reinterpret_cast<int (*)()>(GetProcAddress(driver, "EndJobLogDB"));
  auto get = reinterpret_cast<int (*)(unsigned, tagJOBLOGDB_FIELDSET_t*)>(GetProcAddress(driver, "GetFieldSet"));
  auto release = reinterpret_cast<void (*)(tagJOBLOGDB_FIELDSET_t*)>(GetProcAddress(driver, "ReleaseFieldSet"));
  ASSERT_TRUE(start && end && get && release);
  ASSERT_EQ(start(folder.c_str(), 0), 0);
  tagJOBLOGDB_FIELDSET_t stored{};
  ASSERT_EQ(get(1, &stored), 0);
  ASSERT_EQ(stored.count, 2);
  // Order 3 comes before 4000000000, although this field was added second.
  EXPECT_STREQ(stored.fields[0].name, "small");
  EXPECT_STREQ(stored.fields[1].name, "huge");
  // Handed back to the driver that filled it, while that is still started and loaded.
  release(&stored);
  end();
  FreeLibrary(driver);
}

TEST(AccessDB, UnusableFieldSetsAreRefusedBeforeTheDriver) {
  CAccessDB db(zarvet::test::MakeDir("db"), 0, TEST_DBDRV_PLUGIN, nullptr);
  CDetchFieldSet empty, raw;
  raw.SetData(2, TwoFields(), false);
  // ConnectDB is not called in this test, so 3301 here shows that the set is checked before the
  // connection; the usable set further down gets 3300 instead.
  EXPECT_EQ(db.AddFieldSet(nullptr), 3301);
  EXPECT_EQ(db.AddFieldSet(&empty), 3301);
  EXPECT_EQ(db.AddFieldSet(&raw), 3301);
  CDetchFieldSet good;
  good.SetData(2, TwoFields(), true);
  EXPECT_EQ(db.AddFieldSet(&good), 3300);  // no database open
  EXPECT_EQ(db.DisconnectDB(), 3300);
}

}  // namespace
