// The advanced printer settings sheet: name, serial number, scheduled acquisition, the password
// (a secure field), the password test, Register and Cancel. Esc and the close box are Cancel.
#pragma once

#include <QDialog>
#include <QVariantMap>

class CMAdvancedSettingsPrinterWindowController;
class IAlerts;
class IPrinterFacade;

class CMAdvancedSettingsPrinterWindow : public QDialog {
  Q_OBJECT
 public:
  CMAdvancedSettingsPrinterWindow(IPrinterFacade& facade, IAlerts& alerts, const QVariantMap& printerInfo,
                                  QWidget* parent = nullptr);
  CMAdvancedSettingsPrinterWindowController* controller() const { return m_controller; }

 public slots:
  void reject() override;

 private:
  CMAdvancedSettingsPrinterWindowController* m_controller;
};
