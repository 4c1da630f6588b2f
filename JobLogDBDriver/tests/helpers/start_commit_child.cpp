// Loads the driver plug-in argv[1], opens the database in argv[2] with StartJobLogDB, adds one
// record to printer "Z" and commits. Exit 0: committed; 1: the commit failed; 2: the database did
// not open; 3: the plug-in or the record could not be used.
#include <cstring>
#include <vector>

#include "JobLogDBInterface.h"
#include "JoblogFieldRecord.h"
#include "MacUtility.h"

int main(int argc, char** argv) {
  if (argc != 3) return 3;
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
  const char* line = "z1,ann,s1,a1";
  tagJOBLOGDB_DATA_t data{};
  std::strcpy(data.printerId, "Z");
  data.execTime = 900;
  data.fieldSetId = static_cast<uint32_t>(id);
  data.size = std::strlen(line) + 1;
  data.data = line;
  if (add(&data, "utf8", fields.data(), fields.size()) != 0) return 3;
  const int result = commit();
  end();
  FreeLibrary(plugin);
  return result == 0 ? 0 : 1;
}
