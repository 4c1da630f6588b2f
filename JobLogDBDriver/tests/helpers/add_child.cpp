// Loads the driver plug-in argv[1], opens the database in argv[2] with StartJobLogDB, adds to
// printer "P" the records of times argv[3] to argv[4] (each "r<time>") and commits. Exit 0:
// committed, every add stored or refused as already stored; 1: the commit failed; 2: the database
// did not open; 3: the plug-in could not be used or an add failed otherwise.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JobLogDBInterface.h"
#include "JoblogFieldRecord.h"
#include "MacUtility.h"

int main(int argc, char** argv) {
  if (argc != 5) return 3;
  HMODULE plugin = LoadLibrary(argv[1]);
  if (!plugin) return 3;
  auto start = reinterpret_cast<int (*)(const char*, unsigned long long)>(GetProcAddress(plugin, "StartJobLogDB"));
  auto end = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "EndJobLogDB"));
  auto commit = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "Commit"));
  auto setId = reinterpret_cast<int (*)(tagJOBLOGDB_FIELDSET_t*, int32_t*)>(GetProcAddress(plugin, "GetFieldSetId"));
  auto add = reinterpret_cast<int (*)(const tagJOBLOGDB_DATA_t*, const char*, const tagJoblogField_t*, unsigned long)>(
      GetProcAddress(plugin, "AddJobLog"));
  if (!start || !end || !commit || !setId || !add) return 3;
  if (start(argv[2], 0) != 0) return 2;

  const char* names[] = {"job_id", "job_owner", "job_account_item_id1", "job_account_item_id2"};
  std::vector<tagJoblogField_t> fields(4);
  std::vector<tagJOBLOGDB_FIELD_t> columns(4);
  std::memset(fields.data(), 0, fields.size() * sizeof fields[0]);
  std::memset(columns.data(), 0, columns.size() * sizeof columns[0]);
  for (size_t i = 0; i < 4; ++i) {
    std::strcpy(fields[i].name, names[i]);
    std::strcpy(columns[i].name, names[i]);
  }
  tagJOBLOGDB_FIELDSET_t set{4, columns.data()};
  int32_t id = 0;
  if (setId(&set, &id) != 0 || id == 0) return 3;
  bool addsOk = true;
  for (long t = std::atol(argv[3]); t <= std::atol(argv[4]); ++t) {
    const std::string line = "r" + std::to_string(t) + ",ann,s1,a1";
    tagJOBLOGDB_DATA_t data{};
    std::strcpy(data.printerId, "P");
    data.execTime = t;
    data.fieldSetId = static_cast<uint32_t>(id);
    data.size = line.size() + 1;
    data.data = line.c_str();
    const int result = add(&data, "utf8", fields.data(), fields.size());
    if (result != 0 && result != static_cast<int>(JOBLOGDB_ERR_DUPLICATE)) addsOk = false;
  }
  const int result = commit();
  end();
  FreeLibrary(plugin);
  if (!addsOk) return 3;
  return result == 0 ? 0 : 1;
}
