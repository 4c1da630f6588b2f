// The background task's start command as read by CCommonBNTUtility::ParseBNTStartCommand; a key
// that does not occur leaves its field empty.
#pragma once

#include <string>

struct CBntStartCommandValue {
  // section "bntinfo"
  std::string detch_path;
  std::string communame_cmsIn;
  std::string communame_cmsOut;
  std::string communame_cmaIn;
  std::string communame_cmaOut;
  std::string detch_max;
  std::string execlog_path;
  std::string execlog_level;
  std::string applogger_path;
  std::string admutil_path;
  // section "detchinfo"
  std::string rizaJoblog_path;
  std::string joblogdb_path;
  std::string pipsdevice_path;
  std::string joblogdbdriver_path;
  std::string joblogdb_volume;
  // section "bntinfo"
  std::string tedi_path;
  std::string schedulesetting_path;
  std::string scheduledexportlog_path;
  // section "tediinfo"
  std::string costcalc_path;
  // section "detchinfo"
  std::string iptracker_path;
  std::string printerlist_path;
  // section "bntinfo"
  std::string resource_dirpath;
};
