// The advanced printer settings sheet's behaviour: one row's name, scheduled acquisition and
// password (shown plain, kept encrypted), the password test against the printer and Register.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "IClock.h"

// Holds one printer's settings while they are edited: the row comes in as a QVariantMap through
// setPrinterInfo, and the name, password and acquisition flag are edited as separate members. The
// inline setters only assign; none of them emits a signal or calls the facade. A caller reads the
// outcome through needUpdate and printerInfo, and closeRequested carries a result code.
class CMProgressWindowController;
class IAlerts;
class IPrinterFacade;

class CMAdvancedSettingsPrinterWindowController : public QObject {
  Q_OBJECT
 public:
  CMAdvancedSettingsPrinterWindowController(IPrinterFacade& facade, IAlerts& alerts,
                                            const IClock& clock = SystemClock::shared(), QObject* parent = nullptr);

  // Replaces the map alone; the name, serial number, password and flag members keep their values.
  void setPrinterInfo(const QVariantMap& info) { m_printerInfo = info; }
  QVariantMap printerInfo() const { return m_printerInfo; }
  void windowDidLoad();

  QString printerName() const { return m_printerName; }
  void setPrinterName(const QString& name) { m_printerName = name; }
  QString serialNumber() const { return m_serialNumber; }
  bool isJobLogAcquisition() const { return m_isJobLogAcquisition; }
  void setJobLogAcquisition(bool on) { m_isJobLogAcquisition = on; }
  // Plain text, never logged.
  QString password() const { return m_password; }
  void setPassword(const QString& password) { m_password = password; }
  bool passwordOK() const { return m_passwordOK; }
  bool needUpdate() const { return m_needUpdate; }
  // An empty function may be stored here, and calling one throws std::bad_function_call, so it
  // must be tested before use.
  void setShowProgress(std::function<void(CMProgressWindowController&)> show) { m_showProgress = std::move(show); }

  QString windowTitle() const;
  QString advancedSettingsDescription() const;
  QString printerNameTitle() const;
  QString serialNumberTitle() const;
  QString scheduledAcquisitionSettingsTitle() const;
  QString jobLogAcquisitionButtonTitle() const;
  QString authenticationTitle() const;
  QString passwordTitle() const;
  QString authenticationTestButtonTitle() const;
  QString registerButtonTitle() const;
  QString cancelButtonTitle() const;

  void authenticationTest();
  void registerPrinter();
  void cancelSettings();

 signals:
  void passwordOKChanged(bool ok);
  void closeRequested(int code);

 private:
  // References that are not owned: the facade, the alerts and the clock must outlive this
  // controller.
  IPrinterFacade& m_facade;
  IAlerts& m_alerts;
  const IClock& m_clock;
  std::function<void(CMProgressWindowController&)> m_showProgress;
  QVariantMap m_printerInfo;
  QString m_printerName, m_serialNumber, m_password;
  bool m_isJobLogAcquisition = false, m_passwordOK = false, m_needUpdate = false;
};
