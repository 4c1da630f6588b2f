// The media tab: media type, paper size, width, length, count per unit and price per row; width,
// length, count and price are typed into the table; rows are added and edited in the media sheet
// and deleted from the table. Values are judged only by the window's checks.
#pragma once

#include <functional>
#include <memory>

#include "CMUnitCostSettingMediaViewModel.h"
#include "CMUnitCostSettingViewController.h"

class CMUnitCostSettingMediaAddWindowController;
class IAlerts;
class IConfig;

class CMUnitCostSettingMediaViewController : public CMUnitCostSettingViewController {
  Q_OBJECT
 public:
  // Column identifiers, in the table's order.
  static constexpr const char* kMediaColumn = "paperType";
  static constexpr const char* kSizeColumn = "paperSize";
  static constexpr const char* kWidthColumn = "width";
  static constexpr const char* kLengthColumn = "length";
  static constexpr const char* kCountColumn = "countPerUnit";
  static constexpr const char* kPriceColumn = "priceValue";

  // `model` is the window's media data (not owned).
  CMUnitCostSettingMediaViewController(CMUnitCostSettingMediaViewModel& model, IUnitCostFacade& facade,
                                       QObject* parent = nullptr);
  ~CMUnitCostSettingMediaViewController() override;

  CMUnitCostSettingMediaViewModel& model() override { return *m_model; }
  const CMUnitCostSettingMediaViewModel& model() const override { return *m_model; }
  void setContent() override;
  const CMPaperUnitPrice& arrangedRow(int arrangedRow) const;

  void updateMedia();
  void printerInfoFetched();
  void importMedia();
  bool isErrorMedia(int* row, QString* message);
  bool isWarningMedia(QString* message);
  int findUnsettingPaperCostSettingData() const;
  bool textShouldEndEditing(int arrangedRow, int column, const QString& text);
  std::optional<CMFieldKind> fieldKindOfColumn(int column) const override;

  // The sheet: the widget opens the sheet of the controller it is handed (window-modal) and ends
  // it through sheetDidEnd. The delegate refreshes printer information for the sheet.
  using SheetOpener = std::function<void(CMUnitCostSettingMediaAddWindowController&)>;
  void setSheetOpener(SheetOpener opener) { m_sheetOpener = std::move(opener); }
  using PrinterInfoUpdater = std::function<int(const QList<CMPrinter>&)>;
  void setPrinterInfoUpdater(PrinterInfoUpdater updater) { m_printerInfoUpdater = std::move(updater); }
  // What the sheet tells the user through and the units it shows (not owned).
  void setSheetServices(IAlerts& alerts, const IConfig& config) {
    m_alerts = &alerts;
    m_config = &config;
  }
  void addUnitCost();
  // Only with exactly one row selected.
  void editUnitCost();
  void deleteUnitCost();
  void showMediaAddWindow(CMUnitCostSettingMediaModel& mediaModel, int mode, const CMPaperUnitPrice& row);
  void sheetDidEnd(int returnCode);
  CMUnitCostSettingMediaAddWindowController* currentController() const { return m_currentController.get(); }

 protected:
  int64_t rowId(int sourceRow) const override;

 private:
  QVariant Cell(int row, int column, int role) const;
  bool Editable(int row, int column) const;

  CMUnitCostSettingMediaViewModel* m_model;
  QList<CMPaperUnitPrice> m_rows;
  SheetOpener m_sheetOpener;
  PrinterInfoUpdater m_printerInfoUpdater;
  IAlerts* m_alerts = nullptr;
  const IConfig* m_config = nullptr;
  std::unique_ptr<CMUnitCostSettingMediaAddWindowController> m_currentController;
};
