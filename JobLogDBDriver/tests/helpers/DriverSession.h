// A helper program's session with the driver plug-in: the plug-in loaded, the database opened
// with StartJobLogDB, and the field set of the test columns ("job_id", "job_owner",
// "job_account_item_id1", "job_account_item_id2") to add records with.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "JobLogDBInterface.h"
#include "JoblogFieldRecord.h"
#include "MacUtility.h"

class DriverSession {
 public:
  // 0: open; 2: StartJobLogDB refused; 3: the plug-in or the field set could not be used.
  int Open(const char* pluginPath, const char* folder) {
    m_plugin = LoadLibrary(pluginPath);
    if (!m_plugin) return 3;
    auto start = reinterpret_cast<int (*)(const char*, unsigned long long)>(GetProcAddress(m_plugin, "StartJobLogDB"));
    m_end = reinterpret_cast<int (*)()>(GetProcAddress(m_plugin, "EndJobLogDB"));
    m_commit = reinterpret_cast<int (*)()>(GetProcAddress(m_plugin, "Commit"));
    auto setId = reinterpret_cast<int (*)(tagJOBLOGDB_FIELDSET_t*, int32_t*)>(GetProcAddress(m_plugin, "GetFieldSetId"));
    m_add = reinterpret_cast<int (*)(const tagJOBLOGDB_DATA_t*, const char*, const tagJoblogField_t*, unsigned long)>(
        GetProcAddress(m_plugin, "AddJobLog"));
    if (!start || !m_end || !m_commit || !setId || !m_add) return 3;
    if (start(folder, 0) != 0) return 2;
    m_started = true;

    const char* names[] = {"job_id", "job_owner", "job_account_item_id1", "job_account_item_id2"};
    m_fields.resize(4);
    std::vector<tagJOBLOGDB_FIELD_t> columns(4);
    std::memset(m_fields.data(), 0, m_fields.size() * sizeof m_fields[0]);
    std::memset(columns.data(), 0, columns.size() * sizeof columns[0]);
    for (size_t i = 0; i < 4; ++i) {
      std::strcpy(m_fields[i].name, names[i]);
      std::strcpy(columns[i].name, names[i]);
    }
    tagJOBLOGDB_FIELDSET_t set{4, columns.data()};
    int32_t id = 0;
    if (setId(&set, &id) != 0 || id == 0) return 3;
    m_fieldSetId = static_cast<uint32_t>(id);
    return 0;
  }

  // AddJobLog's result for the CSV line (of the test columns) as a record of the printer.
  int Add(const char* printer, int64_t time, const std::string& line) {
    tagJOBLOGDB_DATA_t data{};
    std::strncpy(data.printerId, printer, sizeof data.printerId - 1);
    data.execTime = time;
    data.fieldSetId = m_fieldSetId;
    data.size = line.size() + 1;
    data.data = line.c_str();
    return m_add(&data, "utf8", m_fields.data(), m_fields.size());
  }

  int Commit() { return m_commit(); }

  ~DriverSession() {
    if (m_started) m_end();
    if (m_plugin) FreeLibrary(m_plugin);
  }

 private:
  HMODULE m_plugin = nullptr;
  bool m_started = false;
  int (*m_end)() = nullptr;
  int (*m_commit)() = nullptr;
  int (*m_add)(const tagJOBLOGDB_DATA_t*, const char*, const tagJoblogField_t*, unsigned long) = nullptr;
  std::vector<tagJoblogField_t> m_fields;
  uint32_t m_fieldSetId = 0;
};
