// Records, field definitions and folder snapshots shared by the database tests.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CJobLogDB.h"
#include "JobLogDBInterface.h"
#include "JoblogFieldRecord.h"

namespace dbtest {

// The columns of every test record: "id,owner,section,account2".
inline const std::vector<tagJoblogField_t>& Fields() {
  // The lambda runs once, on the first call, so the returned reference and its array stay valid
  // until the program ends. Zeroing the four definitions first leaves every byte that the copies
  // below do not set at zero.
  static const std::vector<tagJoblogField_t> fields = [] {
    std::vector<tagJoblogField_t> f(4);
    std::memset(f.data(), 0, f.size() * sizeof f[0]);
    const char* names[] = {"job_id", "job_owner", "job_account_item_id1", "job_account_item_id2"};
    for (size_t i = 0; i < f.size(); ++i) {
      std::strcpy(f[i].name, names[i]);
      std::strcpy(f[i].type, "string");
      f[i].order = static_cast<uint32_t>(i);
    }
    return f;
  }();
  return fields;
}

// A field-set record with the given column names (storage kept by the returned object).
struct FieldSet {
  // Copying at most 63 bytes into the zeroed 64-byte name keeps a terminator even for a longer
  // name, which is cut. The record points into `fields`, so it is usable only while this object
  // lives, and a copied FieldSet would still point at the first one's array.
  explicit FieldSet(const std::vector<std::string>& names) : fields(names.size()) {
    std::memset(fields.data(), 0, fields.size() * sizeof fields[0]);
    for (size_t i = 0; i < names.size(); ++i) std::strncpy(fields[i].name, names[i].c_str(), 63);
    record = {static_cast<int32_t>(fields.size()), fields.data()};
  }
  std::vector<tagJOBLOGDB_FIELD_t> fields;
  tagJOBLOGDB_FIELDSET_t record{};
};

// The id is asked of the given database on each call and not cached, because ids belong to one
// database. Asking again with the same names gives the same id.
inline uint32_t DefaultFieldSet(CJobLogDB& db) {
  static FieldSet set({"job_id", "job_owner", "job_account_item_id1", "job_account_item_id2"});
  return db.GetFieldSetId(&set.record);
}

// A CSV line of the test columns.
inline std::string Line(const std::string& id, const std::string& owner = "ann", const std::string& section = "s1",
                        const std::string& account2 = "a1") {
  return id + "," + owner + "," + section + "," + account2;
}

// A fieldSetId of 0 stands for the default set. The size counts the terminating zero, so "a" has
// size 2. The data points into `text`, which the caller keeps alive for the call.
inline int Add(CJobLogDB& db, const std::string& printer, int64_t time, const std::string& text,
               uint32_t fieldSetId = 0) {
  tagJOBLOGDB_DATA_t data{};
  std::strncpy(data.printerId, printer.c_str(), sizeof data.printerId - 1);
  data.execTime = time;
  data.fieldSetId = fieldSetId ? fieldSetId : DefaultFieldSet(db);
  data.size = text.size() + 1;
  data.data = text.c_str();
  return db.AddJobLog(&data, "utf8", Fields().data(), Fields().size());
}

// Every regular file of the folder with its bytes.
using Snapshot = std::map<std::string, std::string>;
// With the error code passed in, a folder that does not exist yields an empty snapshot instead of
// an exception. Subfolders are skipped.
inline Snapshot Take(const std::string& folder) {
  Snapshot out;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out[e.path().filename().string()] = bytes.str();
  }
  return out;
}

// Emptying the folder first removes files the snapshot does not hold. An empty snapshot therefore
// leaves an empty folder, not a missing one.
inline void Restore(const std::string& folder, const Snapshot& snapshot) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : snapshot) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << bytes;
  }
}

// A file A.jld of 12 bytes reads "A.jld(12) ", so a difference in size shows without printing the
// bytes.
inline std::string Names(const Snapshot& s) {
  std::string out;
  for (const auto& [name, bytes] : s) out += name + "(" + std::to_string(bytes.size()) + ") ";
  return out;
}

}  // namespace dbtest

namespace dbtest {

// Commits whose crash safety the tests check: the committed state they start from, and the
// changes that the checked commit writes. MoreRecords and AppendAndNewPrinter append to A.jld;
// DeleteAndAdd rewrites it whole.
enum class CommitCase { FirstCommit, NewPrinter, MoreRecords, AppendAndNewPrinter, DeleteAndAdd };

// Only adds the records; the caller commits them. Printer A gets a1 to a3 at times 101 to 103, and
// B gets a record only where the checked commit is to append to two printers at once.
inline void BaseOf(CJobLogDB& db, CommitCase c) {
  if (c == CommitCase::FirstCommit) return;
  for (int i = 1; i <= 3; ++i) Add(db, "A", 100 + i, Line("a" + std::to_string(i)));
  if (c == CommitCase::AppendAndNewPrinter) Add(db, "B", 150, Line("b0"));
}

// Like BaseOf, this leaves the commit to the caller. The added times differ from those of BaseOf,
// so none of these records is a duplicate of the base.
inline void ChangesOf(CJobLogDB& db, CommitCase c) {
  switch (c) {
    case CommitCase::FirstCommit:
      Add(db, "P:1", 10, Line("p1", "bob", "s9", "z"));
      Add(db, "Q", 11, Line("q1"));
      break;
    case CommitCase::NewPrinter:
      Add(db, "B", 200, Line("b1", "carl", "s2"));
      Add(db, "B", 201, Line("b2"));
      break;
    case CommitCase::MoreRecords:
      Add(db, "A", 300, Line("a4", "dora", "s3", "a3"));
      break;
    case CommitCase::AppendAndNewPrinter:
      Add(db, "A", 301, Line("a5"));
      Add(db, "B", 302, Line("b1", "erin"));
      Add(db, "C:1", 303, Line("c1", "erin", "s4"));
      break;
    case CommitCase::DeleteAndAdd: {
      // Both ends of a term are included, so 101 to 101 deletes a1 alone and leaves a2 and a3 to
      // be kept beside the new a6.
      const tagJOBLOGDB_TERM_t first{101, 101};
      db.DeleteJobLog("A", &first, nullptr);
      Add(db, "A", 400, Line("a6"));
      break;
    }
  }
}

}  // namespace dbtest
