/*
 * Copies the start command's paths, log settings and database settings into the struct, field by
 * field. A member without a line here stays empty and raises no error.
 */
#include "CDetchInfo.h"

CDetchInfo CDetchInfo::FromStartCommand(const CBntStartCommandValue& start) {
  CDetchInfo info;
  info.detchPath = start.detch_path;
  info.rizaJoblogPath = start.rizaJoblog_path;
  info.pipsDevicePath = start.pipsdevice_path;
  info.execLogPath = start.execlog_path;
  info.execLogLevel = start.execlog_level;
  info.appLoggerPath = start.applogger_path;
  info.jobLogDbPath = start.joblogdb_path;
  info.jobLogDbVolume = start.joblogdb_volume;
  info.jobLogDbDriverPath = start.joblogdbdriver_path;
  info.ipTrackerPath = start.iptracker_path;
  info.printerListPath = start.printerlist_path;
  return info;
}
