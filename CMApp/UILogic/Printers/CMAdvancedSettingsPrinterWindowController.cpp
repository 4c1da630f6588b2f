/*
 * Edits one printer's settings on a working copy and tests its password against the device.
 * windowDidLoad() spreads the printer record over the fields, so the record must be set before it.
 * authenticationTest() checks the current password on a worker thread behind a modal progress
 * session and updates only the field for its result. registerPrinter() writes the fields back into
 * the record and closes with 1, while cancelSettings() closes with 0 and leaves the record as it
 * was.
 */
#include "CMAdvancedSettingsPrinterWindowController.h"

#include <thread>

#include "CMEncryptor.h"
#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMProgressWindowController.h"
#include "IAlerts.h"
#include "IPrinterFacade.h"
#include "zarvetCoreIF.h"

CMAdvancedSettingsPrinterWindowController::CMAdvancedSettingsPrinterWindowController(IPrinterFacade& facade,
                                                                                     IAlerts& alerts,
                                                                                     const IClock& clock,
                                                                                     QObject* parent)
    : QObject(parent), m_facade(facade), m_alerts(alerts), m_clock(clock) {}

QString CMAdvancedSettingsPrinterWindowController::windowTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowTitleKey);
}
QString CMAdvancedSettingsPrinterWindowController::advancedSettingsDescription() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowDescriptionKey);
}
QString CMAdvancedSettingsPrinterWindowController::printerNameTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowNameKey);
}
QString CMAdvancedSettingsPrinterWindowController::serialNumberTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowSerialNumberKey);
}
QString CMAdvancedSettingsPrinterWindowController::scheduledAcquisitionSettingsTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowPeriodicalKey);
}
QString CMAdvancedSettingsPrinterWindowController::jobLogAcquisitionButtonTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowDoPeriodicalKey);
}
QString CMAdvancedSettingsPrinterWindowController::authenticationTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowAuthenticationKey);
}
QString CMAdvancedSettingsPrinterWindowController::passwordTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowPasswordKey);
}
QString CMAdvancedSettingsPrinterWindowController::authenticationTestButtonTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowConfirmKey);
}
QString CMAdvancedSettingsPrinterWindowController::registerButtonTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowRegisterKey);
}
QString CMAdvancedSettingsPrinterWindowController::cancelButtonTitle() const {
  return CMLocalizedString(CMAdvancedSettingsPrinterWindowCancelKey);
}

void CMAdvancedSettingsPrinterWindowController::windowDidLoad() {
  m_printerName = m_printerInfo.value("printerName").toString();
  m_serialNumber = m_printerInfo.value("serialNumber").toString();
  m_isJobLogAcquisition = m_printerInfo.value("scheduledAcquisition").toBool();
  // The record holds the password encrypted and in Base64; the field holds plain text, and
  // registerPrinter() encrypts it again.
  m_password = QString::fromStdString(
      CMEncryptor::decryptWithBase64String(m_printerInfo.value("password").toString().toStdString()));
  m_passwordOK = m_printerInfo.value("passwordOK").toBool();
  // Stays false until registerPrinter() sets it, so after a cancel it tells that nothing was
  // changed.
  m_needUpdate = false;
}

// Tests the password as it stands in the field, registered or not. The main thread runs the modal
// session while the worker waits for the printer, and the result is judged only after both have
// ended.
void CMAdvancedSettingsPrinterWindowController::authenticationTest() {
  m_facade.progressNormaling();
  CMProgressWindowController progress(CMLocalizedString(CMCommicatingWithPrinterMessageKey), true, m_clock);
  progress.setImmediatelyClose(false);
  progress.setDescriptionAfterCancel(CMLocalizedString("ID_PROGRESS_CANCEL"));
  // Passes the user's cancel on to the facade, where the check is running. The object lives in
  // this function, which is enough because the session ends before it goes.
  struct CancelToFacade final : CMProgressWindowDelegate {
    IPrinterFacade& facade;
    explicit CancelToFacade(IPrinterFacade& f) : facade(f) {}
    void progressDidCancel() override { facade.progressDidCancel(); }
  } cancelToFacade(m_facade);
  progress.setDelegate(&cancelToFacade);
  if (m_showProgress) m_showProgress(progress);
  const CMProgressWindowController::Session session = progress.beginModalSession();
  // Matches no numbered case below, so without an answer the default branch would apply.
  int result = -1;
  const std::string encrypted = CMEncryptor::base64EncryptWithString(m_password.toStdString());
  // The connection structure only points into these two strings, so they must outlive the facade
  // call. They are not const because the structure takes writable character pointers.
  std::string address = m_printerInfo.value("connection").toString().toStdString();
  std::string connectIF = m_printerInfo.value("connectIF").toString().toStdString();
  std::thread worker([&] {
    tagPRINTER_CONNECTION_INFO_t connection{address.data(), connectIF.data(),
                                            static_cast<uint32_t>(m_printerInfo.value("locationId").toInt()),
                                            static_cast<uint32_t>(m_printerInfo.value("nicIndex").toInt())};
    result = m_facade.checkPasswordForPrinter(&connection, QString::fromStdString(encrypted));
    // Called after the result is stored; it releases the main thread from the session.
    progress.stopModal();
  });
  progress.runAndEndModalSession(session);
  // The join makes the result safe to read here and keeps the locals alive for as long as the
  // worker uses them.
  worker.join();
  switch (result) {
    case 0:
      m_passwordOK = true;
      m_alerts.CMInformationalAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM016));
      break;
    case 1:
      m_passwordOK = false;
      m_alerts.CMInformationalAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM017));
      break;
    case 2:
      m_passwordOK = false;
      m_alerts.CMInformationalAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM018));
      break;
    // Leaves without a message or signal and keeps the earlier m_passwordOK, so a password that
    // had passed before still counts as passed.
    case 3:
      return;
    // Any other code, including the initial -1, counts as not passed and shows an alert instead of
    // an informational message.
    default:
      m_passwordOK = false;
      m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM001));
      break;
  }
  // Reached for every result except 3, also when the value is the same as before, and only after
  // the message call has returned.
  emit passwordOKChanged(m_passwordOK);
}

// Builds the new record on a copy, so keys not edited here, such as the connection, are carried
// over unchanged.
void CMAdvancedSettingsPrinterWindowController::registerPrinter() {
  QVariantMap copy = m_printerInfo;
  copy["password"] = QString::fromStdString(CMEncryptor::base64EncryptWithString(m_password.toStdString()));
  copy["printerName"] = m_printerName;
  copy["scheduledAcquisition"] = m_isJobLogAcquisition;
  copy["passwordOK"] = m_passwordOK;
  // Only state 0 becomes 2; a record with state 1 keeps 1. A missing state reads as 0 and so also
  // becomes 2.
  if (copy.value("state").toInt() == 0) copy["state"] = 2;
  m_printerInfo = copy;
  // Set, like the record, before the signal, so a directly connected listener already sees the new
  // values.
  m_needUpdate = true;
  emit closeRequested(1);
}

void CMAdvancedSettingsPrinterWindowController::cancelSettings() { emit closeRequested(0); }
