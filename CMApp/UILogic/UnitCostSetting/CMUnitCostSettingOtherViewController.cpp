#include "CMUnitCostSettingOtherViewController.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"

CMUnitCostSettingOtherViewController::CMUnitCostSettingOtherViewController(CMUnitCostSettingOtherViewModel& model,
                                                                           IUnitCostFacade& facade, QObject* parent)
    : CMUnitCostSettingViewController(facade, parent), m_model(&model) {
  tableModel().setColumns({{kItemColumn, CMLocalizedString(CMUnitCostSettingOtherItemColumnKey)},
                           {kUnitCostColumn, CMLocalizedString(CMUnitPriceKey)}});
  tableModel().setCell([this](int row, int column, int role) -> QVariant {
    if (row < 0 || row >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::UserRole)) return {};
    return column == 0 ? m_rows[row].item() : m_rows[row].unitCost();
  });
}

void CMUnitCostSettingOtherViewController::setContent() {
  m_rows = m_model->content();
  ReloadTable(static_cast<int>(m_rows.size()));
}

int64_t CMUnitCostSettingOtherViewController::rowId(int sourceRow) const {
  return sourceRow >= 0 && sourceRow < m_rows.size() ? static_cast<int64_t>(m_rows[sourceRow].listId()) : -1;
}

void CMUnitCostSettingOtherViewController::updateOther() {
  m_model->resetAndCollectData(true);
  setContent();
  m_model->setIsChange(false);
}

void CMUnitCostSettingOtherViewController::importOther() {
  m_model->loadOther();
  setContent();
}

bool CMUnitCostSettingOtherViewController::isErrorOther(int*, QString*) { return false; }
bool CMUnitCostSettingOtherViewController::isWarningOther(QString*) { return false; }
