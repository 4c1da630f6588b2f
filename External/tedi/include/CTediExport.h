// One scheduled export: loads the core plug-in named by the arguments and writes the job costs
// of the period's jobs to the destination file.
#pragma once

#include "TediArguments.h"

// Exit codes of the export program; only kTediDone means the file is complete.
enum TediExitCode {
  kTediDone = 0,
  kTediBadArguments = 2,
  kTediCoreNotLoaded = 3,
  kTediCoreIncomplete = 4,
  kTediPrinterImportFailed = 5,
  kTediNoPaperNames = 6,
  kTediTotalsFailed = 7,
  kTediExportFailed = 8,
  kTediDestinationRefused = 9,  // a link or something other than a regular file at the destination
  kTediUnitCostUnreadable = 10,  // a printer's unit-cost file is there but cannot be read
};

class CTediExport {
 public:
  explicit CTediExport(const TediArguments& arguments) : m_args(arguments) {}
  // Runs the export and returns one of the exit codes.
  int Run();

 private:
  TediArguments m_args;
};
