// The consumption window's widget over a CMPrinterInkPaperConsumedWindowController: the sortable
// item and amount list, Copy (Ctrl+C) of the selected rows to the clipboard, and Close.
#pragma once

#include <QDialog>
#include <QVariantMap>

#include "CMInkPaperConsumedData.h"

class QTableView;
class CMPrinterInkPaperConsumedWindowController;

class CMPrinterInkPaperConsumedWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window; its loading runs here.
  explicit CMPrinterInkPaperConsumedWindow(CMPrinterInkPaperConsumedWindowController* controller,
                                           QWidget* parent = nullptr);
  // Reads the consumption of a printer-list entry's printer; the window over its rows (owning
  // its controller), or null when the request failed or gave no rows.
  static CMPrinterInkPaperConsumedWindow* createForPrinter(const QVariantMap& printer, IPrinterInformationFacade& facade,
                                                           IAlerts& alerts,
                                                           const CMInkPaperConsumedData::ShowProgress& showProgress,
                                                           const IClock& clock, QWidget* parent);

 public slots:
  // The selected rows, in the order shown, onto the clipboard.
  void copy();
  void reject() override;

 private:
  CMPrinterInkPaperConsumedWindowController* m_controller;
  QTableView* m_table;
};
