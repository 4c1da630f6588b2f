/*
 * Loads the core library and fills a table of function addresses that callers read through
 * Pointer. Initialize unloads what was there, asks two of the core's own functions whether the
 * libraries it depends on loaded, and only then binds the remaining exports. Failures after the
 * library has loaded go through Fail, which unloads it and clears the table, so a non-null
 * m_module after Initialize means that binding succeeded.
 */
#include "CostCalcLibWrapper.h"

#include <string>

#include "CCostCalcPlugIn.h"
#include "CLogManager.h"

// Made from the same list as CoreFn, so a CoreFn value is also the index of its name here.
const char* const CCostCalcLibWrapper::kExportNames[kExportCount] = {
#define ZARVET_CORE_FN_NAME(name) #name,
    ZARVET_CORE_EXPORTS(ZARVET_CORE_FN_NAME)
#undef ZARVET_CORE_FN_NAME
};

namespace {

void LogError(unsigned line, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, 1, 'e', "", "", message);
}

// The printer plug-in the core could not load, by the index it reports (judged unsigned).
const char* PrinterPluginMessage(unsigned index) {
  static const char* const kMessages[] = {
      "Load molvinPDiscovery Lib Error.", "Load molvinDevice Lib Error.", "Load molvinJoblog Lib Error.",
      "Load molvinPrint Lib Error.",      "Load molvinMedia Lib Error.",  "Load molvinCounter Lib Error.",
      "Load molvinipt Lib Error.",
  };
  // Index 1 is the first message and 7 the last; a negative result, once unsigned, is far above 7
  // and gets the unknown text.
  if (index >= 1 && index <= 7) return kMessages[index - 1];
  return "Load Unknown Lib Error.";
}

}  // namespace

bool CCostCalcLibWrapper::IsOptional(CoreFn fn) {
  return fn == CoreFn::ReLoadPrinterListIF || fn == CoreFn::ClearCapsMediaTypePaperNameInfoIF ||
         fn == CoreFn::GetJobLogLatestTimeIF;
}

void CCostCalcLibWrapper::Finalize() {
  if (!m_module) return;
  FreeLibrary(m_module);
  m_module = nullptr;
  // The addresses are invalid once the library is unloaded; clearing them makes Pointer return
  // null.
  for (auto& f : m_functions) f = nullptr;
}

bool CCostCalcLibWrapper::Fail() {
  Finalize();
  return false;
}

bool CCostCalcLibWrapper::Initialize() {
  Finalize();
  std::string path;
  CCostCalcPlugIn::GetPath(&path);
  m_module = path.empty() ? nullptr : LoadLibrary(path.c_str());
  if (!m_module) {
    LogError(__LINE__, "Load Failed.zarvetcore.dll. In CC Man.");
    return false;
  }

  auto printerIndex = reinterpret_cast<decltype(&::GetLoadErrorIndexIF)>(
      GetProcAddress(m_module, kExportNames[static_cast<int>(CoreFn::GetLoadErrorIndexIF)]));
  if (!printerIndex) {
    LogError(__LINE__, "GetProcAddress Failed.zarvetcore.dll. In CC Man.");
    return Fail();
  }
  if (unsigned index = static_cast<unsigned>(printerIndex()); index != 0) {
    LogError(__LINE__, PrinterPluginMessage(index));
    return Fail();
  }

  auto jobCostIndex = reinterpret_cast<decltype(&::GetLoadJobCostMasterErrorIndexIF)>(
      GetProcAddress(m_module, kExportNames[static_cast<int>(CoreFn::GetLoadJobCostMasterErrorIndexIF)]));
  if (!jobCostIndex) {
    LogError(__LINE__, "GetProcAddress Failed.zarvetcore.dll JobCostMaster. In CC Man.");
    return Fail();
  }
  // Codes 0 and 2 let loading go on; 1 and every other value unload the core.
  switch (jobCostIndex()) {
    case 0:
      break;
    case 2:  // only the CSV export needs the exporter
      LogError(__LINE__, "Load zarvetexporter Lib Error.");
      break;
    case 1:
      LogError(__LINE__, "Load zarvetdbdrv Lib Error.");
      return Fail();
    default:
      LogError(__LINE__, "Load Unknown2 Lib Error.");
      return Fail();
  }

  m_functions[static_cast<int>(CoreFn::GetLoadErrorIndexIF)] = reinterpret_cast<void*>(printerIndex);
  m_functions[static_cast<int>(CoreFn::GetLoadJobCostMasterErrorIndexIF)] = reinterpret_cast<void*>(jobCostIndex);
  // Starts after the second checker and so relies on the list order: an export placed before it,
  // other than the two set above, would stay unbound.
  for (int i = static_cast<int>(CoreFn::GetLoadJobCostMasterErrorIndexIF) + 1; i < kExportCount; ++i)
    m_functions[i] = GetProcAddress(m_module, kExportNames[i]);
  // A missing optional export leaves its slot null, which callers must test for; a missing
  // required one undoes the load.
  for (int i = 0; i < kExportCount; ++i)
    if (!m_functions[i] && !IsOptional(static_cast<CoreFn>(i))) return Fail();
  return true;
}
