// The unregister sheet: the question, the keep-in-list box, Execute and Cancel. Esc and the close
// box are Cancel. Ends through finished(1) after Execute, finished(0) otherwise.
#pragma once

#include <QDialog>

class CMUnregisterPrinterWindowController;

class CMUnregisterPrinterWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CMUnregisterPrinterWindow(QWidget* parent = nullptr);
  CMUnregisterPrinterWindowController* controller() const { return m_controller; }

 public slots:
  void reject() override;

 private:
  CMUnregisterPrinterWindowController* m_controller;
};
