/*
 * Looks up the text of a command key by its position in a fixed table.
 */
#include "CDetchDictionary.h"

#include <iterator>

namespace {

// The order must follow the values of _DETCH_COMMAND_KEYS: 0 gives "detchinfo", 9 "cmd" and 22
// "[/cmd]".
constexpr const char* kTexts[] = {
    "detchinfo",         "rizaJoblog_path=", "pipsdevice_path=",    "joblogdbdriver_path=", "joblogdb_path=",
    "joblogdb_volume=",  "execlog_path=",    "execlog_level=",      "applogger_path=",      "cmd",
    "printerid=",        "iftype=",          "address=",            "password=",            "location_id=",
    "nic_index=",        "usbretry_count=",  "usbretry_interval=",  "commuretry_count=",    "commuretry_interval=",
    "iptracker_path=",   "printerlist_path=", "[/cmd]"};

}  // namespace

std::string CDetchDictionary::FindCommand(_DETCH_COMMAND_KEYS id) {
  const int index = static_cast<int>(id);
  // An id outside the table gives an empty text instead of a read past its end.
  if (index < 0 || index >= static_cast<int>(std::size(kTexts))) return {};
  return kTexts[index];
}
