// The media sheet: adds one paper price to the media tab or edits the selected one. OK checks the
// typed values (cutting surplus decimals after telling the user) and commits them to the sheet's
// row; Cancel leaves it. Acquire printer information refreshes the offered lists without closing
// the sheet. The widget (CMUnitCostSettingMediaAddWindow) shows the model and closes with the code
// its closer is handed.
#pragma once

#include <QList>

#include <functional>

#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"
#include "CMUnitCostSettingMediaAddWindowModel.h"

class CMUnitCostSettingMediaModel;
class IAlerts;
class IConfig;
class IUnitCostFacade;

class CMUnitCostSettingMediaAddWindowController {
 public:
  static constexpr int kAddMode = 0, kEditMode = 1;
  using PrinterInfoUpdater = std::function<int(const QList<CMPrinter>&)>;

  CMUnitCostSettingMediaAddWindowController(CMUnitCostSettingMediaModel& mediaModel, int mode,
                                            const CMPaperUnitPrice& row, IUnitCostFacade& facade, IAlerts& alerts,
                                            const IConfig& config);

  CMUnitCostSettingMediaAddWindowModel& model() { return m_model; }
  int mode() const { return m_model.mode(); }
  const CMPaperUnitPrice& paperUnitPrice() { return m_model.paperUnitPrice(); }
  const QList<CMPrinter>& printers() const { return m_printers; }
  int returnCode() const { return m_returnCode; }

  // The unit-cost window's printer refresh (its result code).
  void setPrinterInfoUpdater(PrinterInfoUpdater updater) { m_printerInfoUpdater = std::move(updater); }
  // Ends the edit of the sheet's fields in progress.
  void setEndEditing(std::function<void()> endEditing) { m_endEditing = std::move(endEditing); }
  // Closes the sheet with the return code.
  void setCloser(std::function<void(int)> closer) { m_closer = std::move(closer); }

  void ok();
  // Esc and the close box alike.
  void cancel();
  void printerInfo();
  void updateMediaList();
  bool checkParameter();

 private:
  void Close(int code);

  IUnitCostFacade& m_facade;
  IAlerts& m_alerts;
  CMUnitCostSettingMediaAddWindowModel m_model;
  QList<CMPrinter> m_printers;
  int m_returnCode = 0;
  bool m_closed = false;
  PrinterInfoUpdater m_printerInfoUpdater;
  std::function<void()> m_endEditing;
  std::function<void(int)> m_closer;
};
