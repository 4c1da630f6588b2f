// The media tab's data: one paper price per row, merged over the printers being edited by media
// type and paper size; every change goes to the merged paper rows of the working copy and the rows
// are fetched again.
#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "CMPaperUnitPrice.h"
#include "CMUnitCostSettingMediaModel.h"
#include "CMUnitCostSettingViewModel.h"

class IConfig;

class CMUnitCostSettingMediaViewModel : public CMUnitCostSettingViewModel {
 public:
  // Edit types of the table's cells: the paper tab's column numbers.
  static constexpr int kWidthEdit = 2, kLengthEdit = 3, kCountEdit = 4, kPriceEdit = 5;

  CMUnitCostSettingMediaViewModel(IUnitCostFacade& facade, const IConfig& config);

  const QList<CMPaperUnitPrice>& content() const { return m_contentList; }
  const QString& mediaNameColumnTitle() const { return m_titles[0]; }
  const QString& paperSizeNameColumnTitle() const { return m_titles[1]; }
  const QString& paperSizeWidthColumnTitle() const { return m_titles[2]; }
  const QString& paperSizeHeightColumnTitle() const { return m_titles[3]; }
  const QString& paperSizeNumberOfPapersColumnTitle() const { return m_titles[4]; }
  const QString& paperSizePaperPriceColumnTitle() const { return m_titles[5]; }
  const QString& addButtonTitle() const { return m_titles[6]; }
  const QString& editButtonTitle() const { return m_titles[7]; }
  const QString& removeButtonTitle() const { return m_titles[8]; }
  int selectedIndex() const { return m_selectedIndex; }
  void setSelectedIndex(int index) { m_selectedIndex = index; }

  void resetAndCollectData(bool collect) override;
  bool loadMedia();
  void printerInfoFetched();
  // A new row: the first media type (none without one), the general-purpose size, and per printer
  // a paper record of that size and type with cost -1.
  CMPaperUnitPrice createPaperUnitPrice();
  void removePaperCost(const CMPaperUnitPrice& row);
  void updatePaperDispDataByChildDlgAdd(const CMPaperUnitPrice& row);
  void updatePaperDispDataByChildDlgEdit(const CMPaperUnitPrice& row);
  // A null text changes nothing.
  void updatePaperDispDataByEdit(int64_t id, int type, const QString& text);
  void commit() override;
  // Made on the first call with the printers of that moment.
  CMUnitCostSettingMediaModel& getMediaModel();

 private:
  QList<CMPaperUnitPrice> m_contentList;
  QString m_titles[9];
  int m_selectedIndex = 0;
  std::unique_ptr<CMUnitCostSettingMediaModel> m_mediaModel;
};
