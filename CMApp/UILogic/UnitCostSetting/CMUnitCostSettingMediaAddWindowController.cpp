/*
 * Runs the media sheet from button press to close: OK ends the edit in progress, checks the
 * values, commits them to the model's row and closes with 1, while Cancel closes with 0 and
 * commits nothing. Both go through Close(), which acts only once. A printer refresh calls the
 * updater it was given, has the facade collect the paper names again, and then lets the model
 * rebuild its lists.
 */
#include "CMUnitCostSettingMediaAddWindowController.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMNotifier.h"
#include "CMUnitCostSettingMediaModel.h"
#include "IAlerts.h"
#include "IUnitCostFacade.h"

namespace {
// Limit rows of the four values, in the order they are checked.
constexpr int kWidthLimit = 2, kLengthLimit = 3, kCountLimit = 4, kPriceLimit = 5;
// Results of the facade's value checks; a result other than these two is an error that keeps the
// sheet open.
constexpr int kValid = 0, kSurplusDecimals = 1;
}  // namespace

CMUnitCostSettingMediaAddWindowController::CMUnitCostSettingMediaAddWindowController(
    CMUnitCostSettingMediaModel& mediaModel, int mode, const CMPaperUnitPrice& row, IUnitCostFacade& facade,
    IAlerts& alerts, const IConfig& config)
    : m_facade(facade),
      m_alerts(alerts),
      m_model(mediaModel, mode, row, facade, config),
      m_printers(mediaModel.printers()) {}

void CMUnitCostSettingMediaAddWindowController::Close(int code) {
  if (m_closed) return;
  // Set before the closer runs, so a second close coming from inside it returns at once; the
  // return code is stored early too, so the closer can already read it.
  m_closed = true;
  m_returnCode = code;
  if (m_closer) m_closer(code);
}

void CMUnitCostSettingMediaAddWindowController::ok() {
  if (m_closed) return;
  if (m_endEditing) m_endEditing();
  if (!checkParameter()) return;
  m_model.commit();
  Close(1);
}

void CMUnitCostSettingMediaAddWindowController::cancel() { Close(0); }

bool CMUnitCostSettingMediaAddWindowController::checkParameter() {
  // Repeated here because the check can also be called without ok(); the fields must hand over
  // their texts before the model is read.
  if (m_endEditing) m_endEditing();
  const QString unset = CMLocalizedString(CMNoneSettingKey);
  if (m_model.paperSizeWidth().isEmpty() || m_model.paperSizeHeight().isEmpty() ||
      m_model.numberOfPapers().isEmpty() || m_model.unitCost().isEmpty() || m_model.unitCost() == unset) {
    m_alerts.CMAlert(CMLocalizedString(CMNecessaryErrorMessageKey));
    return false;
  }
  using Check = int (IUnitCostFacade::*)(const QString&, QString*);
  // The order decides which error the user sees first, and the values are copies taken before any
  // cutting.
  const struct {
    Check check;
    QString value;
  } checks[] = {{&IUnitCostFacade::checkMediaWidth, m_model.paperSizeWidth()},
                {&IUnitCostFacade::checkMediaHeight, m_model.paperSizeHeight()},
                {&IUnitCostFacade::checkMediaNeed, m_model.numberOfPapers()},
                {&IUnitCostFacade::checkMediaCost, m_model.unitCost()}};
  QString error;
  bool surplus = false;
  for (const auto& c : checks) {
    const int result = (m_facade.*c.check)(c.value, &error);
    if (result == kValid) continue;
    if (result != kSurplusDecimals) {
      m_alerts.CMAlert(error);
      return false;
    }
    // Surplus decimals do not end the loop, because a later value may still be invalid. In that
    // case only that error is shown and nothing is cut.
    surplus = true;
  }
  if (!surplus) return true;
  m_alerts.CMAlert(error);
  // A value within its limit is kept as typed: with 2 decimals allowed, 12.3 stays and 12.345 goes
  // to GetDecimalLimitedValue().
  auto cut = [this](const QString& value, int limit) {
    int allowed = 0;
    return m_facade.CheckDecimalLimit(value, limit, &allowed) ? value : m_facade.GetDecimalLimitedValue(value, allowed);
  };
  m_model.setPaperSizeWidth(cut(m_model.paperSizeWidth(), kWidthLimit));
  m_model.setPaperSizeHeight(cut(m_model.paperSizeHeight(), kLengthLimit));
  m_model.setNumberOfPapers(cut(m_model.numberOfPapers(), kCountLimit));
  m_model.setUnitCost(cut(m_model.unitCost(), kPriceLimit));
  return true;
}

void CMUnitCostSettingMediaAddWindowController::printerInfo() {
  // Without an updater the result is -1, which takes the alert path; 0 and 3 both go on to the
  // refresh.
  const int result = m_printerInfoUpdater ? m_printerInfoUpdater(m_printers) : -1;
  if (result != 0 && result != 3) {
    m_alerts.CMAlert(CMLocalizedString(CMFetchPrinterInfoErrorMessageKey));
    return;
  }
  updateMediaList();
  CMNotifier::shared()->post("CMPrinterInfoUpdatedNotification");
}

void CMUnitCostSettingMediaAddWindowController::updateMediaList() {
  // The facade has to collect first, since the model then reads its lists anew.
  m_facade.collectPaperNameDataListWithPrinters(m_printers);
  m_model.updateMediaListWithSelectionKeeping();
}
