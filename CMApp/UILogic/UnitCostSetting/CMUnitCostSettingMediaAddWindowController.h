// The media sheet: adds one paper price to the media tab or edits the selected one.
#pragma once

#include <functional>

#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"

class CMUnitCostSettingMediaModel;
class IUnitCostFacade;

class CMUnitCostSettingMediaAddWindowController {
 public:
  static constexpr int kAddMode = 0, kEditMode = 1;
  using PrinterInfoUpdater = std::function<int(const QList<CMPrinter>&)>;

  CMUnitCostSettingMediaAddWindowController(CMUnitCostSettingMediaModel& mediaModel, int mode,
                                            const CMPaperUnitPrice& row, IUnitCostFacade& facade);

  int mode() const { return m_mode; }
  const CMPaperUnitPrice& paperUnitPrice() const { return m_row; }
  void setPrinterInfoUpdater(PrinterInfoUpdater updater) { m_printerInfoUpdater = std::move(updater); }

 private:
  CMUnitCostSettingMediaModel& m_mediaModel;
  int m_mode;
  CMPaperUnitPrice m_row;
  IUnitCostFacade& m_facade;
  PrinterInfoUpdater m_printerInfoUpdater;
};
