/*
 * Runs the sheet's logic between opening and OK: windowDidLoad copies the row's values into the
 * editable fields, and ok checks those fields and commits them to the model's row. A failed check
 * leaves returnCode alone and the sheet open. The row itself is not changed before commit.
 */
#include "CMUnitCostSettingOtherAddWindowController.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IAlerts.h"
#include "IUnitCostFacade.h"
#include "StringExtends.h"

namespace {

constexpr int kOtherPriceLimitIndex = 7;
enum CheckAnswer { kValid = 0, kSurplusDecimals = 1, kInvalid = 2 };

}  // namespace

CMUnitCostSettingOtherAddWindowController::CMUnitCostSettingOtherAddWindowController(
    IUnitCostFacade& facade, IAlerts& alerts, const IConfig& config, const CMUnitCostSettingOtherModel& row, int mode)
    : m_facade(facade), m_alerts(alerts), m_model(row, mode, config) {}

void CMUnitCostSettingOtherAddWindowController::windowDidLoad() {
  m_model.addItem = m_model.otherModel().item();
  m_model.addUnitCost = m_model.otherModel().unitCost();
  m_model.addRecodeType = m_model.otherModel().recordType();
  m_windowTitle = CMLocalizedString(m_model.mode() == CMUnitCostSettingOtherAddWindowModel::Edit
                                        ? CMUnitCostSettingOtherAddWindowEditTitleKey
                                        : CMUnitCostSettingOtherAddWindowAddTitleKey);
}

bool CMUnitCostSettingOtherAddWindowController::ok() {
  if (!checkParameter()) return false;
  m_model.commit(m_facade);
  m_returnCode = 1;
  return true;
}

bool CMUnitCostSettingOtherAddWindowController::checkParameter() {
  // Name and cost are both required and tested before the facade is asked; the add-up choice is
  // not checked at all.
  if (m_model.addItem.isEmpty() || m_model.addUnitCost.isEmpty()) {
    // The key travels as plain text because showAlert does the lookup; the facade's error texts
    // take the same path.
    showAlert(QString::fromLatin1(CMNecessaryErrorMessageKey));
    return false;
  }
  QString error;
  if (m_facade.checkOtherName(m_model.addItem, &error) == kInvalid) {
    showAlert(error);
    return false;
  }
  switch (m_facade.checkOtherCost(StringExtends::revertDecimalSeparator(m_model.addUnitCost), &error)) {
    case kInvalid: showAlert(error); return false;
    // A warning, not a refusal: after the message the field takes the limited value, and true lets
    // ok() commit that value instead of the typed one.
    case kSurplusDecimals: {
      showAlert(error);
      int limitPoint = 0;
      if (!m_facade.CheckDecimalLimit(m_model.addUnitCost, kOtherPriceLimitIndex, &limitPoint))
        m_model.addUnitCost = m_facade.GetDecimalLimitedValue(m_model.addUnitCost, limitPoint);
      return true;
    }
    default: return true;
  }
}

void CMUnitCostSettingOtherAddWindowController::showAlert(const QString& text) {
  m_alerts.CMAlert(CMLocalizedString(text));
}
