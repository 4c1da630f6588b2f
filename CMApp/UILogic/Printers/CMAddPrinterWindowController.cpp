/*
 * Runs a printer search, keeps the found printers as rows and turns the ticked ones into records
 * with device information. searchPrinter() passes the method, address and community name to the
 * facade; results come back through the receiver to receivePrinter() and the end to
 * searchFinished(), both on the window's thread. The searching and canceling flags decide which
 * controls are enabled, and Add becomes available only when neither is set and a row is ticked.
 * addPrinter() then queries the printers on a worker thread behind a modal session and asks for
 * the window to close with 1.
 */
#include "CMAddPrinterWindowController.h"

#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>

#include <mutex>
#include <thread>

#include "CMCostCalculateManager.h"
#include "CMDisplayOrder.h"
#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMProgressWindowController.h"
#include "CMUserDefaults.h"
#include "IPrinterFacade.h"

namespace {

constexpr char kFetchingInformationKey[] = "IDS_CM176";  // CMFetchingInformationMessageKey
constexpr char kPrinterColumnKey[] = "IDS_CM057";        // CMJobPropertyWindowPrinterKey
constexpr char kCommunityKey[] = "SO_SnmpCommunity";

}  // namespace

// Hands the search thread's calls to the window by queued calls; once the window is gone they
// are dropped.
class CMAddPrinterSearchReceiver final : public PrinterSearchDelegate {
 public:
  // Keeps a plain pointer, so the window must call detach() before it goes.
  explicit CMAddPrinterSearchReceiver(CMAddPrinterWindowController* window) : m_window(window) {}
  bool implementsReceiveData() const override { return true; }
  bool implementsFinish() const override { return true; }
  // Runs on the search thread. An empty record is dropped here and never becomes a row.
  void searchPrinterDidReceiveData(const QVariantMap& printer) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_window || printer.isEmpty()) return;
    // The pointer is tested twice: m_window under the lock when the call is posted, and this
    // guarded copy when it runs, because the window can be destroyed while the call still waits in
    // the queue.
    QPointer<CMAddPrinterWindowController> window = m_window;
    QMetaObject::invokeMethod(
        m_window, [window, printer] { if (window) window->receivePrinter(printer); }, Qt::QueuedConnection);
  }
  void searchPrinterDidFinish() override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_window) return;
    QPointer<CMAddPrinterWindowController> window = m_window;
    QMetaObject::invokeMethod(
        m_window, [window] { if (window) window->searchFinished(); }, Qt::QueuedConnection);
  }
  // Takes the same lock as the callbacks, so it waits for one that is just posting; after it
  // returns, no further call is posted to the window.
  void detach() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_window = nullptr;
  }

 private:
  std::mutex m_lock;
  CMAddPrinterWindowController* m_window;
};

CMAddPrinterWindowController::CMAddPrinterWindowController(IPrinterFacade& facade, const IClock& clock,
                                                           QObject* parent)
    : QObject(parent), m_facade(facade), m_clock(clock),
      m_receiver(std::make_shared<CMAddPrinterSearchReceiver>(this)) {}

// Detaching comes before the cancel, so a callback during the cancel finds no window and returns.
CMAddPrinterWindowController::~CMAddPrinterWindowController() {
  m_receiver->detach();
  if (m_isSearching) m_facade.cancelSearchPrinter();
}

QString CMAddPrinterWindowController::windowTitle() const { return CMLocalizedString(CMAddPrinterWindowTitleKey); }
QString CMAddPrinterWindowController::searchPrinterDescription() const {
  return CMLocalizedString(CMAddPrinterWindowDescriptionKey);
}
QString CMAddPrinterWindowController::searchMethodTitle() const {
  return CMLocalizedString(CMAddPrinterWindowIPChooseKey);
}
QString CMAddPrinterWindowController::searchButtonTitle() const {
  return CMLocalizedString(CMAddPrinterWindowSearchKey);
}
QString CMAddPrinterWindowController::ipAddressTitle() const {
  return CMLocalizedString(CMAddPrinterWindowIPAddressKey);
}
QString CMAddPrinterWindowController::printerListTitle() const {
  return CMLocalizedString(CMAddPrinterWindowPrinterListKey);
}
QString CMAddPrinterWindowController::printerColumnTitle() const { return CMLocalizedString(kPrinterColumnKey); }
QString CMAddPrinterWindowController::serialNumberColumnTitle() const {
  return CMLocalizedString(CMAddPrinterWindowSerialNumberKey);
}
QString CMAddPrinterWindowController::connectionColumnTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowConnectToKey);
}
QString CMAddPrinterWindowController::stopSearchingButtonTitle() const {
  return CMLocalizedString(CMAddPrinterWindowStopKey);
}
QString CMAddPrinterWindowController::addButtonTitle() const { return CMLocalizedString(CMAddPrinterWindowAddKey); }
QString CMAddPrinterWindowController::cancelButtonTitle() const {
  return CMLocalizedString(CMAddPrinterWindowCancelKey);
}
QString CMAddPrinterWindowController::searchOptionButtonTitle() const {
  return CMLocalizedString(CMAddPrinterWindowSearchOptionKey);
}
// The position in this list is the search type used throughout: 0 automatic, 1 IPv4, 2 IPv6, 3
// USB, 4 Bonjour. Reordering the entries would break the tests in updateStatus() and
// FilterAddress().
QStringList CMAddPrinterWindowController::searchMethodList() const {
  return {CMLocalizedString(CMAddPrinterWindowAutoKey), CMLocalizedString(CMAddPrinterWindowIPv4Key),
          CMLocalizedString(CMAddPrinterWindowIPv6Key), CMLocalizedString(CMAddPrinterWindowUSBKey),
          CMLocalizedString(CMAddPrinterWindowBonjourKey)};
}

// addPrinter() uses the returned numbers directly as indices into m_rows, so each must be a valid
// row.
QList<int> CMAddPrinterWindowController::DisplayOrder() const { return CMDisplayOrder(m_displayOrder, m_rows.size()); }

void CMAddPrinterWindowController::windowDidLoad() {
  m_isAddEnable = m_isSearching = m_isCanceling = false;
  m_searchingMessage = CMLocalizedString(CMAddPrinterWindowSearchingPrinterMessageKey);
  // The window starts on the list's last entry, Bonjour, for which updateStatus() enables the
  // address field.
  m_printerSearchType = 4;
  emit rowsChanged();
  updateStatus();
}

// Derives the enabled states from the type and the two flags, so it must follow a change of these.
// Automatic (0) and USB (3) take no address. Once a stop is requested, the stop button goes off
// although the search still counts as running.
void CMAddPrinterWindowController::updateStatus() {
  m_addressFieldEnabled = m_printerSearchType != 0 && m_printerSearchType != 3 && !m_isSearching;
  m_stopButtonEnabled = m_isSearching && !m_isCanceling;
  emit stateChanged();
}

// A new type empties the address, since text typed for one method may not fit the filter of
// another; choosing the same type again keeps it.
void CMAddPrinterWindowController::changeSearchType(int index) {
  if (index != m_printerSearchType) {
    m_printerSearchType = index;
    m_ipAddressText.clear();
  }
  updateStatus();
}

// Cuts to kAddressLimit characters first, then drops characters from the end until the whole rest
// fits. A wrong character in the middle therefore takes everything after it along: for type 1,
// "192.1a8" becomes "192.1a" and then "192.1". Only the character set is checked, so "1..2"
// passes.
QString CMAddPrinterWindowController::FilterAddress(const QString& text, int searchType) {
  QString kept = text.left(kAddressLimit);
  const char* pattern = searchType == 2 ? "^[a-fA-F0-9:]*$" : searchType == 1 ? "^[0-9.]*$" : "^.*$";
  const QRegularExpression fits(pattern);
  while (!kept.isEmpty() && !fits.match(kept).hasMatch()) kept.chop(1);
  return kept;
}

QString CMAddPrinterWindowController::controlTextDidChange(const QString& text) {
  m_ipAddressText = FilterAddress(text, m_printerSearchType);
  return m_ipAddressText;
}

// A missing entry comes back as a null string and is turned into an empty one.
QString CMAddPrinterWindowController::getCommunityName() {
  const QString stored = CMUserDefaults::sharedUserDefaults()->stringForKey(kCommunityKey);
  return stored.isNull() ? QString("") : stored;
}

void CMAddPrinterWindowController::setCommunityName(const QString& name) {
  CMUserDefaults* defaults = CMUserDefaults::sharedUserDefaults();
  defaults->setString(kCommunityKey, name);
  defaults->synchronize();
}

// The flags are set and the old rows cleared before the facade starts, so the new results are
// added to an empty list. The community name is read afresh for each search.
void CMAddPrinterWindowController::searchPrinter() {
  m_searchingMessage = CMLocalizedString(CMAddPrinterWindowSearchingPrinterMessageKey);
  m_isSearching = true;
  m_isAddEnable = false;
  m_facade.setPrinterSearchPortType(m_printerSearchType, m_ipAddressText, 1, 5, getCommunityName().toStdString());
  m_rows.clear();
  emit rowsChanged();
  if (!m_facade.searchPrinter(m_receiver)) {
    // No end will be reported for a search that did not start.
    m_isSearching = false;
    m_isCanceling = false;
    // The rows were just cleared, so this gives false and Add stays disabled.
    m_isAddEnable = isAddPrinter();
  }
  updateStatus();
}

// Only asks for the stop. The search counts as running, and cancel() refuses to close, until
// searchFinished() resets both flags.
void CMAddPrinterWindowController::stopSearching() {
  m_isCanceling = true;
  m_searchingMessage = CMLocalizedString(CMAddPrinterWindowStoppingPrinterMessageKey);
  m_facade.cancelSearchPrinter();
  updateStatus();
}

// Rows are only appended during a search, so indices already handed out stay valid. Duplicates are
// not filtered.
void CMAddPrinterWindowController::receivePrinter(const QVariantMap& printer) {
  m_rows.append(printer);
  emit rowsChanged();
}

void CMAddPrinterWindowController::searchFinished() {
  m_isSearching = false;
  m_isCanceling = false;
  // Rows can be ticked while the search runs, but they enable Add only from here on; the flags
  // must be reset first, or isAddPrinter() would return false.
  m_isAddEnable = isAddPrinter();
  updateStatus();
}

bool CMAddPrinterWindowController::isAddPrinter() const {
  if (m_isSearching || m_isCanceling) return false;
  for (const QVariantMap& row : m_rows)
    if (row.value("selected").toBool()) return true;
  return false;
}

// The row is an index into m_rows in arrival order, not a position in the sorted view; one out of
// range is ignored.
void CMAddPrinterWindowController::selectPrinter(int row, bool on) {
  if (row < 0 || row >= m_rows.size()) return;
  m_rows[row]["selected"] = on;
  m_isAddEnable = isAddPrinter();
  emit stateChanged();
}

void CMAddPrinterWindowController::addPrinter() {
  m_selectedPrinterInfos.clear();
  CMProgressWindowController progress(CMLocalizedString(kFetchingInformationKey), true, m_clock);
  progress.setCancelButtonHidden(true);
  if (m_showProgress) m_showProgress(progress);
  const CMProgressWindowController::Session session = progress.beginModalSession();
  // The ticked rows are copied in display order before the worker starts, so the worker does not
  // touch m_rows.
  QList<QVariantMap> ticked;
  for (int index : DisplayOrder())
    if (m_rows[index].value("selected").toBool()) ticked << m_rows[index];
  // One printer at a time; the main thread reads the records after the session.
  std::thread worker([&] {
    for (QVariantMap record : ticked) {
      QString mac, services;
      // Both results start at 1, which the record keeps if the call writes nothing to them.
      unsigned macResult = 1, servicesResult = 1;
      m_facade.getDeviceInfo(record.value("portType").toInt(), record.value("connection").toString(), &mac,
                             &services, record.value("locationId").toUInt(), record.value("nicIndex").toInt(),
                             &macResult, &servicesResult);
      record["printerID"] = mac;
      record["zephCsv"] = services;
      record["resultMacAddr"] = static_cast<qlonglong>(macResult);
      record["resultZeph"] = static_cast<qlonglong>(servicesResult);
      m_selectedPrinterInfos.append(record);
    }
    // Ends the session the main thread is running, so it must come after the last record. With
    // nothing ticked it is reached at once, and the window still closes with an empty result list.
    progress.stopModal();
  });
  progress.runAndEndModalSession(session);
  // The worker uses this function's locals by reference and fills m_selectedPrinterInfos, so it
  // must have ended before they go and before closeRequested lets a listener read the list.
  worker.join();
  emit closeRequested(1);
}

bool CMAddPrinterWindowController::cancel() {
  if (m_isSearching) return false;
  emit closeRequested(0);
  return true;
}
