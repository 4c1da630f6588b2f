/*
 * Builds the comma-separated key=value command line for the BNT program, parses such a line back,
 * and finds the program's path and running state. Both directions share the keyword table
 * m_BNTCommandKeyword, which CreateBNTCommandKeyword must fill before any lookup. CreateBNTCommand
 * gathers values from the path table and the XML settings and adds them one by one through
 * JointCmdParam. ParseBNTStartCommand reads a section item, then lets the parser for that section
 * consume items until the next section starts or the text ends.
 */
#include "CCommonBNTUtility.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>

#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CNamedLock.h"
#include "CStringUtils.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"

std::map<int, std::string> CCommonBNTUtility::m_BNTCommandKeyword;

namespace {

// The position is the id under which the keyword is stored, so the order has to follow the enum;
// the assertion below checks the number of entries but not their order.
constexpr const char* kKeywords[] = {
    "section",          "bntinfo",           "detch_path",          "communame_cmsIn",
    "communame_cmsOut", "communame_cmaIn",   "communame_cmaOut",    "detch_max",
    "execlog_path",     "execlog_level",     "applogger_path",      "admutil_path",
    "detchinfo",        "rizaJoblog_path",   "pipsdevice_path",     "joblogdbdriver_path",
    "joblogdb_path",    "joblogdb_volume",   "cmd",                 "printerid",
    "iftype",           "address",           "password",            "location_id",
    "nic_index",        "usbretry_count",    "usbretry_interval",   "commuretry_count",
    "commuretry_interval", "event_name",     "tediinfo",            "tedi_path",
    "schedulesetting_path", "costcalc_path", "scheduledexportlog_path", "iptracker_path",
    "printerlist_path", "resource_dirpath",
};
static_assert(std::size(kKeywords) == BNT_CMDPARAM_NONE, "one keyword per id below 38");

std::once_flag g_keywordsOnce;

using XmlPxdPtr = std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)>;

XmlPxdPtr NewXmlPxd() {
  // The result of CreateXmlPxd can be ignored here because it leaves xml null on failure, and
  // callers test the returned pointer.
  CCommonXmlPxd* xml = nullptr;
  CCommonBNTUtility::CreateXmlPxd(&xml);
  return XmlPxdPtr(xml, &CCommonBNTUtility::DeleteXmlPxd);
}

int KeywordId(const std::string& text) {
  for (const auto& [id, keyword] : CCommonBNTUtility::m_BNTCommandKeyword)
    if (keyword == text) return id;
  // No keyword has the id -1, so the lookup in a section's fields fails for an unknown key.
  return -1;
}

// The next item of the stream split at "=": the key, and the value up to the next "=".
bool NextItem(std::istream& stream, std::string* key, std::string* value) {
  std::string item;
  if (!std::getline(stream, item, ',')) return false;
  size_t eq = item.find('=');
  *key = item.substr(0, eq);
  value->clear();
  if (eq != std::string::npos) {
    // For "a=b=c", eq is 1 and end is 3, so the value is the one character "b" and the rest is
    // dropped. An item without "=" gives an empty value.
    size_t end = item.find('=', eq + 1);
    *value = item.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
  }
  return true;
}

bool NextStartsSection(std::istream& stream) {
  if (stream.peek() == std::char_traits<char>::eof()) return true;
  // This only looks ahead: the position is saved so that the following NextItem reads the same
  // characters again.
  std::streampos at = stream.tellg();
  char head[8] = {};
  stream.read(head, 7);
  bool section = stream.gcount() == 7 && std::string(head, 7) == "section";
  // With fewer than seven characters left, as in "cmd=x", read sets eofbit and failbit, and seekg
  // would do nothing while failbit is set.
  stream.clear();
  stream.seekg(at);
  return section;
}

}  // namespace

void CCommonBNTUtility::CreateBNTCommandKeyword() {
  // Threads that arrive during the first call wait for it, so the table is complete once this
  // returns.
  std::call_once(g_keywordsOnce, [] {
    for (int id = 0; id < BNT_CMDPARAM_NONE; ++id) m_BNTCommandKeyword.emplace(id, kKeywords[id]);
  });
}

bool CCommonBNTUtility::JointCmdParam(std::string& command, _BNT_COMMANDPARAM_KEYWORD key,
                                      _BNT_COMMANDPARAM_KEYWORD valueKey, const std::string& registryName,
                                      const std::string& value, bool valueIsKeyword, const std::string& prefix) {
  // An unfilled table or an unknown id fails here, before command is changed.
  auto keyword = m_BNTCommandKeyword.find(key);
  if (keyword == m_BNTCommandKeyword.end()) return false;
  std::string itemValue;
  if (valueIsKeyword) {
    auto v = m_BNTCommandKeyword.find(valueKey);
    if (v == m_BNTCommandKeyword.end()) return false;
    itemValue = v->second;
  } else if (!registryName.empty()) {
    // A name that cannot be found is not an error; the item is still written, with only the prefix
    // as its value.
    if (!CCommonUtility::GetRegistryValue(kRegistryKey, registryName, &itemValue)) itemValue.clear();
  } else {
    itemValue = value;
  }
  command += keyword->second + "=" + CStringUtils::EncodeCommandValue(prefix + itemValue);
  return true;
}

bool CCommonBNTUtility::CreateBNTCommand(std::string* arguments, std::string& programPath) {
  CreateBNTCommandKeyword();
  if (!arguments) return false;
  XmlPxdPtr xml = NewXmlPxd();
  if (!xml) return false;
  std::string install, program;
  // Both outputs are assigned only at the very end, so a failing return leaves the caller's
  // strings as they were.
  if (!CCommonUtility::GetRegistryValue(kRegistryKey, "install_path", &install)) return false;
  if (!CCommonUtility::GetRegistryValue(kRegistryKey, "bnt_path", &program)) return false;

  std::string cmsIn, cmsOut, cmaIn, cmaOut, maxDetch, errLog, errLevel;
  if (!xml->GetBNTPipeName(&cmsIn, &cmsOut, false) || !xml->GetBNTPipeName(&cmaIn, &cmaOut, true)) return false;
  if (!xml->GetElementValueSysCommSettingFile(8, &maxDetch)) return false;
  // The error log lives in data folder 7, below the relative path of its setting.
  if (!xml->GetErrLogFilePath(&errLog) || !xml->GetErrLogLevel(&errLevel)) return false;
  std::string printerList;
  // Unlike the settings above, the printer list is optional: a failure only drops its item from
  // the command.
  bool hasPrinterList = xml->GetPrinterListFilePath(&printerList);
  std::string settingFile, databaseFolder, volume;
  bool hasDatabase = xml->GetDBSettingFilePath(&settingFile) && xml->GetDBSetting(settingFile, &databaseFolder, &volume);
  xml.reset();
  if (!hasDatabase) {
    CMLOG('e', 0, "failed to get joblogDB settings.");
    return false;
  }
  std::string expandedFolder, expandedVolume;
  PathToPathByExpandingTildePath(databaseFolder.c_str(), &expandedFolder);
  PathToPathByExpandingTildePath(volume.c_str(), &expandedVolume);

  struct Item {
    _BNT_COMMANDPARAM_KEYWORD key;
    _BNT_COMMANDPARAM_KEYWORD valueKey;
    const char* registryName;
    const std::string* value;
  };
  // The parser accepts a key only inside its own section, so a new item must stand below the right
  // section row and appear in that section's field map. Registry names can differ from the keyword
  // sent: joblogdriver_path is looked up, joblogdbdriver_path is written.
  const Item items[] = {
      {BNT_CMDPARAM_SECTION, BNT_CMDPARAM_BNTINFO, "", nullptr},
      {BNT_CMDPARAM_DETCH_PATH, BNT_CMDPARAM_NONE, "detch_path", nullptr},
      {BNT_CMDPARAM_COMMUNAME_CMSIN, BNT_CMDPARAM_NONE, "", &cmsIn},
      {BNT_CMDPARAM_COMMUNAME_CMSOUT, BNT_CMDPARAM_NONE, "", &cmsOut},
      {BNT_CMDPARAM_COMMUNAME_CMAIN, BNT_CMDPARAM_NONE, "", &cmaIn},
      {BNT_CMDPARAM_COMMUNAME_CMAOUT, BNT_CMDPARAM_NONE, "", &cmaOut},
      {BNT_CMDPARAM_DETCH_MAX, BNT_CMDPARAM_NONE, "", &maxDetch},
      {BNT_CMDPARAM_EXECLOG_PATH, BNT_CMDPARAM_NONE, "", &errLog},
      {BNT_CMDPARAM_EXECLOG_LEVEL, BNT_CMDPARAM_NONE, "", &errLevel},
      {BNT_CMDPARAM_APPLOGGER_PATH, BNT_CMDPARAM_NONE, "applogger_path", nullptr},
      {BNT_CMDPARAM_ADMUTIL_PATH, BNT_CMDPARAM_NONE, "admutil_path", nullptr},
      {BNT_CMDPARAM_SECTION, BNT_CMDPARAM_DETCHINFO, "", nullptr},
      {BNT_CMDPARAM_RIZAJOBLOG_PATH, BNT_CMDPARAM_NONE, "rizaJoblog_path", nullptr},
      {BNT_CMDPARAM_PIPSDEVICE_PATH, BNT_CMDPARAM_NONE, "pipsdevice_path", nullptr},
      {BNT_CMDPARAM_JOBLOGDBDRIVER_PATH, BNT_CMDPARAM_NONE, "joblogdriver_path", nullptr},
      {BNT_CMDPARAM_IPTRACKER_PATH, BNT_CMDPARAM_NONE, "ipTracker_path", nullptr},
      {BNT_CMDPARAM_PRINTERLIST_PATH, BNT_CMDPARAM_NONE, "", hasPrinterList ? &printerList : nullptr},
      {BNT_CMDPARAM_JOBLOGDB_PATH, BNT_CMDPARAM_NONE, "", &expandedFolder},
      {BNT_CMDPARAM_JOBLOGDB_VOLUME, BNT_CMDPARAM_NONE, "", &expandedVolume},
  };
  std::string command;
  for (const Item& item : items) {
    // BNT_CMDPARAM_NONE marks a row whose value is not itself a keyword; the two section rows are
    // the ones that name a keyword.
    bool isKeyword = item.valueKey != BNT_CMDPARAM_NONE;
    if (!isKeyword && !*item.registryName && !item.value) continue;  // the printer list, when unknown
    if (!command.empty()) command += ",";
    if (!JointCmdParam(command, item.key, item.valueKey, item.registryName, item.value ? *item.value : "",
                       isKeyword, ""))
      return false;
  }
  *arguments = command;
  programPath = program;
  return true;
}

// ---- parsing ------------------------------------------------------------------------------------

bool CCommonBNTUtility::ParseBNTStartCommand(CBntStartCommandValue& value, const std::string& command) {
  CreateBNTCommandKeyword();
  std::istringstream stream(command);
  std::string key, section;
  // An empty command returns true with value untouched. After a failure, value may be partly
  // filled.
  while (NextItem(stream, &key, &section)) {
    // Section names are compared without decoding, so the encoding must leave these keywords
    // unchanged.
    if (key != m_BNTCommandKeyword[BNT_CMDPARAM_SECTION]) return false;
    bool read = false;
    if (section == m_BNTCommandKeyword[BNT_CMDPARAM_BNTINFO]) {
      read = ParseBNTStartCommand_bntinfo(value, stream);
    } else if (section == m_BNTCommandKeyword[BNT_CMDPARAM_DETCHINFO]) {
      read = ParseBNTStartCommand_detchinfo(value, stream);
    } else if (section == m_BNTCommandKeyword[BNT_CMDPARAM_TEDIINFO]) {
      read = ParseBNTStartCommand_tediinfo(value, stream);
    }
    if (!read) return false;
  }
  return true;
}

bool CCommonBNTUtility::ParseBNTStartCommand_bntinfo(CBntStartCommandValue& value, std::istream& stream) {
  const std::map<int, std::string*> fields = {
      {BNT_CMDPARAM_DETCH_PATH, &value.detch_path},
      {BNT_CMDPARAM_COMMUNAME_CMSIN, &value.communame_cmsIn},
      {BNT_CMDPARAM_COMMUNAME_CMSOUT, &value.communame_cmsOut},
      {BNT_CMDPARAM_COMMUNAME_CMAIN, &value.communame_cmaIn},
      {BNT_CMDPARAM_COMMUNAME_CMAOUT, &value.communame_cmaOut},
      {BNT_CMDPARAM_DETCH_MAX, &value.detch_max},
      {BNT_CMDPARAM_EXECLOG_PATH, &value.execlog_path},
      {BNT_CMDPARAM_EXECLOG_LEVEL, &value.execlog_level},
      {BNT_CMDPARAM_APPLOGGER_PATH, &value.applogger_path},
      {BNT_CMDPARAM_ADMUTIL_PATH, &value.admutil_path},
      {BNT_CMDPARAM_TEDI_PATH, &value.tedi_path},
      {BNT_CMDPARAM_SCHEDULESETTING_PATH, &value.schedulesetting_path},
      {BNT_CMDPARAM_SCHEDULEDEXPORTLOG_PATH, &value.scheduledexportlog_path},
      {BNT_CMDPARAM_RESOURCE_DIRPATH, &value.resource_dirpath},
  };
  return ParseBNTStartCommandInSection(fields, stream);
}

bool CCommonBNTUtility::ParseBNTStartCommand_detchinfo(CBntStartCommandValue& value, std::istream& stream) {
  const std::map<int, std::string*> fields = {
      {BNT_CMDPARAM_RIZAJOBLOG_PATH, &value.rizaJoblog_path},
      {BNT_CMDPARAM_PIPSDEVICE_PATH, &value.pipsdevice_path},
      {BNT_CMDPARAM_JOBLOGDBDRIVER_PATH, &value.joblogdbdriver_path},
      {BNT_CMDPARAM_JOBLOGDB_PATH, &value.joblogdb_path},
      {BNT_CMDPARAM_JOBLOGDB_VOLUME, &value.joblogdb_volume},
      {BNT_CMDPARAM_IPTRACKER_PATH, &value.iptracker_path},
      {BNT_CMDPARAM_PRINTERLIST_PATH, &value.printerlist_path},
  };
  return ParseBNTStartCommandInSection(fields, stream);
}

bool CCommonBNTUtility::ParseBNTStartCommand_tediinfo(CBntStartCommandValue& value, std::istream& stream) {
  const std::map<int, std::string*> fields = {{BNT_CMDPARAM_COSTCALC_PATH, &value.costcalc_path}};
  return ParseBNTStartCommandInSection(fields, stream);
}

bool CCommonBNTUtility::ParseBNTStartCommandInSection(const std::map<int, std::string*>& fields,
                                                      std::istream& stream) {
  CreateBNTCommandKeyword();
  for (;;) {
    std::string key, encoded;
    // A section needs at least one item: "section=tediinfo" alone ends the stream here and is
    // refused.
    if (!NextItem(stream, &key, &encoded)) return false;
    auto field = fields.find(KeywordId(key));
    if (field == fields.end()) return false;
    if (!CStringUtils::DecodeCommandValue(encoded, field->second)) {
      CMLOG('e', 0, "illegal escape in the value of %s.", key.c_str());
      return false;
    }
    // Stopping before the next section item leaves it for ParseBNTStartCommand, which expects that
    // key first.
    if (NextStartsSection(stream)) return true;
  }
}

// ---- the program and its state ------------------------------------------------------------------

bool CCommonBNTUtility::GetBNTModulePath(std::string* path) {
  CreateBNTCommandKeyword();
  // The temporary reader is destroyed at once; it only shows that the settings reader can be
  // initialized.
  if (!path || !NewXmlPxd()) return false;
  std::string install, module;
  // Both values are required, even when bnt_path is absolute and install_path does not enter the
  // result.
  if (!CCommonUtility::GetRegistryValue(kRegistryKey, "install_path", &install) ||
      !CCommonUtility::GetRegistryValue(kRegistryKey, "bnt_path", &module))
    return false;
  // The path table gives the program's full path; only a relative one is taken below the install folder.
  if (!module.empty() && module.front() == '/') {
    *path = module;
  } else {
    *path = install + (!install.empty() && install.back() == '/' ? "" : "/") + module;
  }
  return true;
}

bool CCommonBNTUtility::CreateXmlPxd(CCommonXmlPxd** xml) {
  if (!xml) return false;
  *xml = nullptr;
  // From here on *xml is null unless everything succeeds. On success the caller owns the object
  // and gives it back through DeleteXmlPxd.
  std::string setting, install, parser;
  if (!CCommonUtility::GetRegistryValue(kRegistryKey, "systemsetting_path", &setting) ||
      !CCommonUtility::GetRegistryValue(kRegistryKey, "install_path", &install) ||
      !CCommonUtility::GetRegistryValue(kRegistryKey, "xmlParser_path", &parser))
    return false;
  // The nothrow form returns null instead of throwing, which the test below relies on.
  auto* created = new (std::nothrow) CCommonXmlPxd;
  if (!created) {
    CMLOG('e', 0, "failed to allocate CCommonXmlPxd.");
    return false;
  }
  if (!created->InitializeXmlPxd(setting, install, parser, false)) {
    CMLOG('e', 0, "pCmXmlPxd Initialization failed.");
    delete created;
    return false;
  }
  *xml = created;
  return true;
}

void CCommonBNTUtility::DeleteXmlPxd(CCommonXmlPxd* xml) { delete xml; }

std::string CCommonBNTUtility::RunningLockName() {
  char name[64];
  // The user id is written in hexadecimal, so user 501 gets a name ending in "/1f5B" and another
  // user gets a different lock. The buffer holds 63 characters; snprintf cuts anything longer.
  std::snprintf(name, sizeof name, "%s/%xB", kGroupContainerId, static_cast<unsigned>(getuid()));
  return name;
}

// Judges by the lock alone and starts no search for a process; the parameter is ignored.
bool CCommonBNTUtility::IsRunningBNT(unsigned) { return CNamedLock::IsLocked(RunningLockName().c_str()); }

bool CCommonBNTUtility::IsBNTPipeAcceptable(const std::string& inName, const std::string& outName, unsigned) {
  // One answering pipe is enough; inName is tried only when outName fails.
  return CheckConnectBNT(outName) || CheckConnectBNT(inName);
}

// The leading :: selects the free function; without it the member would call itself.
bool CCommonBNTUtility::CheckConnectBNT(const std::string& name, unsigned) { return ::CheckConnectBNT(name); }
