// Response readers of the maintenance service: the printer's answer to a request, a job's
// progress and completion, and the maintenance capabilities.
#pragma once

#include <cstdint>
#include <string>

#include "CResponseFilter.h"
#include "rizaMaintenance.h"

// Printer response codes of the maintenance exports.
enum : unsigned {
  PM_RESPONSE_ACCEPTED = 0,
  PM_RESPONSE_REFUSED = 1,
  PM_RESPONSE_UNREADABLE = 2,  // internal: an answer without a known result
  PM_RESPONSE_NO_RESULT = 3,   // internal
  PM_RESPONSE_DEVICE_USE_OTHER_JOB = 10,
  PM_RESPONSE_NONE = 100,  // nothing read
};

// Job states of CMaintenanceProgAndCompFilter::get.
enum : unsigned {
  PM_STATE_PROCESSING = 20,
  PM_STATE_STOPPED = 21,
  PM_STATE_CANCELING = 22,
  PM_STATE_BUSYING = 23,
  PM_STATE_SUCCESS = 30,
  PM_STATE_ERROR = 31,
  PM_STATE_CANCELLED = 32,
  PM_STATE_NONE = 40,
  PM_STATE_REFUSED = 41,
  PM_STATE_ILLEGAL = 42,
};

class CMaintenanceBaseFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with the response code read, 1 when the answer's result is not understood.
  virtual int get(unsigned* response);
  virtual int getZEPHresponce(unsigned* response);
};

class CMaintenanceProgressFilter : public CMaintenanceBaseFilter {
 public:
  using CMaintenanceBaseFilter::get;
  int get(const char** text) override;
  uint32_t convert(const char* text) override;
};

class CMaintenanceProgAndCompFilter : public CMaintenanceProgressFilter {
 public:
  using CMaintenanceProgressFilter::get;
  // 0 with the printer response and the job state (PM_STATE_*), 6 for a null pointer.
  virtual int get(const char* jobId, unsigned* response, unsigned* state);
  virtual unsigned getZEPHprogress(const char* jobId);
  virtual unsigned getZEPHcompletion(const char* jobId);
};

class CMaintenanceCapabilityFilter : public CResponseFilter {
 public:
  // 0, 10 no test-print capabilities, 7 memory shortage. Free with FreeTestPrintCaps.
  virtual int getTestPrintCap(tag_TESTPRINT_CAP_t** list, unsigned long* count);
  // 0 with the text of "zeph:mismatch_mode", 10 absent, 1 null text.
  virtual int getMismatchMode(std::string* text);
  // 0 with 1 when the printer answers the end of a job after completing it, else 0; 1 null pointer.
  virtual int getEndjobResponseType(int portType, unsigned* type);
};

void FreeTestPrintCaps(tag_TESTPRINT_CAP_t* list, unsigned long count);

const char* GetTestPrintTypeStr(uint32_t number);
uint32_t GetTestPrintTypeNo(const char* name);
bool IsPrinterAccessSuccess(unsigned code);
unsigned GetPrinterRet(unsigned response);
