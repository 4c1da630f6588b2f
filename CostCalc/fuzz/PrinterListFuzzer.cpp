// Printer-list files come from wherever the user picks them to import; a malformed one must be
// read without harm: some printers, none or a failure, and each entry turns into a record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CommonPrinterInfoParser.h"
#include "CommonXmlPxd.h"
#include "CostCalcPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kInput = "fuzz_printer_list.input";
  FILE* file = std::fopen(kInput, "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  CCommonXmlPxd accessor;
  if (!accessor.InitializeXmlPxd("CMSystemSetting.cfg", "/", XMLPXD_PLUGIN, false)) return 0;
  CCommonPrinterInfo* head = nullptr;
  if (!accessor.GetPrinterList(kInput, &head)) return 0;
  CCostCalcPrinter* manager = GetCostCalcPrinterInstance();  // no plug-ins: it binds nothing
  while (head) {
    for (const char* language : {"JP", ""}) {
      CCostCalcPrinter::CCommonPrinterInfoParser flat;
      flat.SetPrinterList(*head, language);
      CPrinterData record;
      manager->SetPrinterDataFrom(head, language, &record);
    }
    CCommonPrinterInfo* next = head->GetNextPrinterInfo();
    delete head;
    head = next;
  }
  return 0;
}
