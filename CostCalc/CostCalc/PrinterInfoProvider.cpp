/*
 * Looks a printer up by id in a list that is fetched once and owned here until the destructor
 * releases it.
 */
#include "PrinterInfoProvider.h"

#include <cstring>

CPrinterInfoProvider::~CPrinterInfoProvider() {
  if (m_printers) ReleasePrinterListIF(&m_printers);
}

const tagPRINTER_INFO_t* CPrinterInfoProvider::FindPrinterInfo(const char* printerId) {
  if (!printerId) return nullptr;
  if (!m_printers) {
    const int count = GetPrinterListIF(1, &m_printers);
    // A failed fetch counts as no printers; while the pointer stays null, each lookup asks again.
    m_count = count > 0 && m_printers ? count : 0;
  }
  // The length test rejects ids too long for the field, which strncmp alone could match by their
  // first bytes.
  for (int i = 0; i < m_count; ++i)
    if (strncmp(m_printers[i].printerId, printerId, sizeof m_printers[i].printerId) == 0 &&
        std::strlen(printerId) < sizeof m_printers[i].printerId)
      return &m_printers[i];
  return nullptr;
}
