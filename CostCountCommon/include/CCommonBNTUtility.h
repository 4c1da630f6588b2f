// The background task's start command (one argument of comma-separated key=value items grouped
// in sections) and the helpers around the task: its program path, whether it runs, and the XML
// access object that the start steps use.
#pragma once

#include <istream>
#include <map>
#include <string>

#include "CBntStartCommandValue.h"

class CCommonXmlPxd;

enum _BNT_COMMANDPARAM_KEYWORD : int {
  BNT_CMDPARAM_SECTION = 0,
  BNT_CMDPARAM_BNTINFO = 1,
  BNT_CMDPARAM_DETCH_PATH = 2,
  BNT_CMDPARAM_COMMUNAME_CMSIN = 3,
  BNT_CMDPARAM_COMMUNAME_CMSOUT = 4,
  BNT_CMDPARAM_COMMUNAME_CMAIN = 5,
  BNT_CMDPARAM_COMMUNAME_CMAOUT = 6,
  BNT_CMDPARAM_DETCH_MAX = 7,
  BNT_CMDPARAM_EXECLOG_PATH = 8,
  BNT_CMDPARAM_EXECLOG_LEVEL = 9,
  BNT_CMDPARAM_APPLOGGER_PATH = 10,
  BNT_CMDPARAM_ADMUTIL_PATH = 11,
  BNT_CMDPARAM_DETCHINFO = 12,
  BNT_CMDPARAM_RIZAJOBLOG_PATH = 13,
  BNT_CMDPARAM_PIPSDEVICE_PATH = 14,
  BNT_CMDPARAM_JOBLOGDBDRIVER_PATH = 15,
  BNT_CMDPARAM_JOBLOGDB_PATH = 16,
  BNT_CMDPARAM_JOBLOGDB_VOLUME = 17,
  BNT_CMDPARAM_CMD = 18,
  BNT_CMDPARAM_PRINTERID = 19,
  BNT_CMDPARAM_IFTYPE = 20,
  BNT_CMDPARAM_ADDRESS = 21,
  BNT_CMDPARAM_PASSWORD = 22,
  BNT_CMDPARAM_LOCATION_ID = 23,
  BNT_CMDPARAM_NIC_INDEX = 24,
  BNT_CMDPARAM_USBRETRY_COUNT = 25,
  BNT_CMDPARAM_USBRETRY_INTERVAL = 26,
  BNT_CMDPARAM_COMMURETRY_COUNT = 27,
  BNT_CMDPARAM_COMMURETRY_INTERVAL = 28,
  BNT_CMDPARAM_EVENT_NAME = 29,
  BNT_CMDPARAM_TEDIINFO = 30,
  BNT_CMDPARAM_TEDI_PATH = 31,
  BNT_CMDPARAM_SCHEDULESETTING_PATH = 32,
  BNT_CMDPARAM_COSTCALC_PATH = 33,
  BNT_CMDPARAM_SCHEDULEDEXPORTLOG_PATH = 34,
  BNT_CMDPARAM_IPTRACKER_PATH = 35,
  BNT_CMDPARAM_PRINTERLIST_PATH = 36,
  BNT_CMDPARAM_RESOURCE_DIRPATH = 37,
  BNT_CMDPARAM_NONE = 38,  // no keyword applies
};

class CCommonBNTUtility {
 public:
  CCommonBNTUtility() = default;
  ~CCommonBNTUtility() = default;

  // Fills m_BNTCommandKeyword once.
  static void CreateBNTCommandKeyword();
  // The start command into `arguments` and the background task's program into `programPath`;
  // false, with neither used, when a required value is missing.
  static bool CreateBNTCommand(std::string* arguments, std::string& programPath);
  // Appends keyword "=" prefix value, the value taken from `valueKey`'s keyword, else from the
  // registry value `registryName` (empty when unreadable), else `value`; prefix and value are
  // encoded so that they can hold "," and "=".
  static bool JointCmdParam(std::string& command, _BNT_COMMANDPARAM_KEYWORD key,
                            _BNT_COMMANDPARAM_KEYWORD valueKey, const std::string& registryName,
                            const std::string& value, bool valueIsKeyword, const std::string& prefix);
  static bool ParseBNTStartCommand(CBntStartCommandValue& value, const std::string& command);
  static bool ParseBNTStartCommand_bntinfo(CBntStartCommandValue& value, std::istream& stream);
  static bool ParseBNTStartCommand_detchinfo(CBntStartCommandValue& value, std::istream& stream);
  static bool ParseBNTStartCommand_tediinfo(CBntStartCommandValue& value, std::istream& stream);
  static bool ParseBNTStartCommandInSection(const std::map<int, std::string*>& fields, std::istream& stream);

  static bool GetBNTModulePath(std::string* path);
  // *xml is freed with DeleteXmlPxd; null on failure.
  static bool CreateXmlPxd(CCommonXmlPxd** xml);
  static void DeleteXmlPxd(CCommonXmlPxd* xml);

  // Whether the current user's background task holds its running lock; the argument is unused.
  static bool IsRunningBNT(unsigned unused = 0);
  static bool IsBNTPipeAcceptable(const std::string& inName, const std::string& outName, unsigned unused = 0);
  static bool CheckConnectBNT(const std::string& name, unsigned unused = 0);
  // The per-user running lock of the background task.
  static std::string RunningLockName();

  static std::map<int, std::string> m_BNTCommandKeyword;
};
