// The section, account and owner names the database finds in a record a printer sent: any bytes
// and any field layout. Its quick cut of the line must find what splitting the whole line finds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CJobLogDB.h"
#include "CStringUtils.h"
#include "JoblogFieldRecord.h"

namespace {

const char* const kNames[] = {"job_account_item_id1", "job_account_item_id2", "job_owner", "job_name", "job_owner "};

// The names as the rule reads them off the whole split: the i-th value is the i-th field's, and
// the walk ends once all three are non-empty.
void Expected(const std::vector<std::string>& values, const std::vector<tagJoblogField_t>& fields,
              std::string* section, std::string* account2, std::string* owner) {
  for (size_t i = 0; i < values.size() && i < fields.size(); ++i) {
    const std::string name(fields[i].name, strnlen(fields[i].name, sizeof fields[i].name));
    if (name == "job_account_item_id1") *section = values[i];
    if (name == "job_account_item_id2") *account2 = values[i];
    if (name == "job_owner") *owner = values[i];
    if (!section->empty() && !account2->empty() && !owner->empty()) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte gives the number of fields, one byte each their names; the rest is the record.
  if (size < 1) return 0;
  const size_t count = 1 + data[0] % 8;
  if (size < 1 + count) return 0;
  std::vector<tagJoblogField_t> fields(count);
  for (size_t i = 0; i < count; ++i) {
    std::memset(&fields[i], 0, sizeof fields[i]);
    std::strcpy(fields[i].name, kNames[data[1 + i] % (sizeof kNames / sizeof kNames[0])]);
  }
  const std::string record(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
  std::string section, account2, owner;
  if (!CJobLogDB::AnalyzeJobLog(record.data(), record.size(), fields.data(), fields.size(), &section, &account2,
                                &owner))
    __builtin_trap();
  std::string wantSection, wantAccount2, wantOwner;
  Expected(CStringUtils::SplitCsv(record.data(), record.size()), fields, &wantSection, &wantAccount2, &wantOwner);
  if (section != wantSection || account2 != wantAccount2 || owner != wantOwner) __builtin_trap();
  return 0;
}
