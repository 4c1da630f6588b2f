// Whole-database operations: moving the database's files to another folder, writing an export
// file of chosen job logs and reading one back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CDBFieldSet.h"
#include "CJobLog.h"
#include "COwnerList.h"
#include "CSectionList.h"
#include "JobLogDBInterface.h"

// One field set read from an export file, under the id it has there.
struct tagIMPORT_FIELDSET_t {
  uint32_t fieldSetId;
  std::vector<tagJOBLOGDB_FIELD_t> entries;
};

// One job log read from an export file; the record bytes are still scrambled.
struct tagIMPORT_JOBLOG_t {
  std::string printerId;
  int64_t time;
  std::string section;
  std::string accountId2;
  std::string owner;
  uint32_t fieldSetId;  // the id in the export file
  std::vector<unsigned char> record;
};

class CDBControl {
 public:
  static constexpr unsigned char kJobLogFileGUID[16] = {0x64, 0xED, 0xAE, 0x02, 0xE4, 0xA3, 0x3F, 0x4B,
                                                        0xA9, 0xF5, 0x92, 0x5F, 0x8A, 0x14, 0x8B, 0x7D};
  static constexpr uint32_t kJobLogHeaderSize = 32;
  static constexpr uint32_t kMaxNameBytes = 512;

  // 0, 5000, 5004 (no such destination folder), 5005, 5200. A destination that is the source
  // folder (in any spelling) does nothing. A move that stops early removes its copies.
  static int Move(const std::string& source, const std::string& destination, const std::vector<std::string>& names,
                  const tagJOBLOGDB_CALLBACK_t* callback);
  // 0, 5000, 5005, 5007, 5200; a failed export leaves no file.
  static int Export(const std::string& path, const std::vector<CJobLog*>& jobLogs,
                    const std::vector<const CDBFieldSet*>& fieldSets, const CSectionList* sectionList,
                    const CSectionList* accountId2List, const COwnerList* ownerList,
                    const tagJOBLOGDB_CALLBACK_t* callback);
  // 0, 5000, 5005, 5200; on failure both lists are empty.
  static int Import(const std::string& path, const tagJOBLOGDB_CALLBACK_t* callback,
                    std::vector<std::unique_ptr<tagIMPORT_JOBLOG_t>>* jobLogs,
                    std::vector<std::unique_ptr<tagIMPORT_FIELDSET_t>>* fieldSets);
};
