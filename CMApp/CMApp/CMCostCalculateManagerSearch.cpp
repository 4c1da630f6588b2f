// The facade's printer search: conditions, start and stop, and the core's two callbacks turned
// into calls of the window that started the search.
#include <QStringDecoder>

#include <cstring>

#include "CMCostCalculateManager.h"

// The 64-bit arguments are narrowed to int, so callers must stay within that range. The address is
// handed over as a pointer into temporary UTF-8 text that lives only until the call returns.
void CMCostCalculateManager::setPrinterSearchPortType(int64_t portType, const QString& ipAddr, int64_t eachNotify,
                                                      int64_t cancelInterval, const std::string& communityName) {
  m_manager->SetPrinterSearchInfo(static_cast<int>(portType), ipAddr.toUtf8().constData(), static_cast<int>(eachNotify),
                                  static_cast<int>(cancelInterval), communityName.c_str());
}

// A null delegate is refused before the stored one is touched. The delegate is kept only weakly,
// so the caller has to hold it for as long as it wants callbacks.
bool CMCostCalculateManager::searchPrinter(const std::shared_ptr<PrinterSearchDelegate>& delegate) {
  if (!delegate) return false;
  {
    // The delegate is stored before the search starts, so that the first callback already finds
    // it. The lock ends with this block because the callbacks take the same lock: holding it
    // across FindPrinterSend could block them.
    QMutexLocker lock(&m_delegateLock);
    m_printerSearchDelegate = delegate;
  }
  return m_manager->FindPrinterSend(&PrinterSearchCallbackResult, &PrinterSearchCallbackData);
}

// The stop function is looked up by name, and nothing happens when it is absent. The stored
// delegate stays in place, so a callback arriving after the stop still reaches it.
void CMCostCalculateManager::cancelSearchPrinter() {
  if (auto stop = CORE_FN(m_manager->GetLibWrapper(), FindPrinterStopIF)) stop();
}

// Gives null once the window's delegate is gone. Otherwise the strong reference returned keeps it
// alive while a callback uses it, after the lock is released.
std::shared_ptr<PrinterSearchDelegate> CMCostCalculateManager::printerSearchDelegate() const {
  QMutexLocker lock(&m_delegateLock);
  return m_printerSearchDelegate.lock();
}

// The core's callback carries no object pointer, so the delegate is reached through the shared
// facade. The result code is not passed on.
void CMCostCalculateManager::PrinterSearchCallbackResult(int) {
  const std::shared_ptr<PrinterSearchDelegate> delegate = sharedCostCalculateManager()->printerSearchDelegate();
  if (delegate && delegate->implementsFinish()) delegate->searchPrinterDidFinish();
}

void CMCostCalculateManager::PrinterSearchCallbackData(const tagPRINTER_SEARCH_RESULT_t* found) {
  if (!found) return;
  const std::shared_ptr<PrinterSearchDelegate> delegate = sharedCostCalculateManager()->printerSearchDelegate();
  if (delegate && delegate->implementsReceiveData()) delegate->searchPrinterDidReceiveData(SearchResultDictionary(*found));
}

namespace {
// strnlen keeps the read inside the field even when the text fills it without a terminator. The
// bytes are decoded when the result becomes a QString, so hasError is asked only afterwards. Text
// that is not valid UTF-8 leaves its key out of the map, so readers must expect missing keys.
void InsertText(QVariantMap& map, const char* key, const char* text, size_t size) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString value = decoder(QByteArrayView(text, static_cast<qsizetype>(strnlen(text, size))));
  if (!decoder.hasError()) map.insert(key, value);
}
}  // namespace

// Every value is copied out of the record, so the map stays usable after the callback returns.
QVariantMap CMCostCalculateManager::SearchResultDictionary(const tagPRINTER_SEARCH_RESULT_t& found) {
  QVariantMap map;
  InsertText(map, "printerName", found.printerName, sizeof found.printerName);
  InsertText(map, "serialNumber", found.serialNumber, sizeof found.serialNumber);
  InsertText(map, "connection", found.connection, sizeof found.connection);
  map.insert("driverUseFlag", found.driverUseFlag);
  map.insert("unUseDriverFlag", found.unUseDriverFlag);
  map.insert("portType", static_cast<qint64>(found.portType));
  map.insert("selected", false);
  InsertText(map, "connectIF", found.connectIF, sizeof found.connectIF);
  map.insert("locationId", static_cast<quint32>(found.locationId));
  map.insert("nicIndex", static_cast<int>(found.nicIndex));
  map.insert("resultMacAddr", 0);
  map.insert("resultZeph", 0);
  return map;
}
