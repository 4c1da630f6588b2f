/*
 * Turns the tabulation model's announcements into the text, export flag and price list that the
 * window shows. A finished or cleared run raises isTabulatedChanged, which refreshes the text and
 * then the flag; the missing prices have their own signal. Each update reads the model afresh,
 * stores its copy and then emits.
 */
#include "CMCostTabulationWindowModel.h"

#include <QMetaObject>
#include <QThread>
#include <cstdlib>

#include "CMLocalizedString.h"
#include "CostTotalUtils.h"
#include "QtText.h"

CMCostTabulationWindowModel::CMCostTabulationWindowModel(QObject* parent) : QObject(parent) {
  m_canExport = m_model.isTabulated();
  m_unspecifiedUnitCosts = m_model.unspecifiedUnitCosts();
  // Direct connections: the announcements come on the thread that stored the result.
  connect(&m_model, &CMCostTabulationModel::isTabulatedChanged, this,
          [this] {
            // The text goes first, so a listener to resultChanged still sees the previous
            // canExport.
            OnOwnThread([this] {
              updateResult();
              updateCanExport();
            });
          },
          Qt::DirectConnection);
  connect(&m_model, &CMCostTabulationModel::unspecifiedUnitCostsChanged, this,
          [this] { OnOwnThread([this] { updateUnspecifiedUnitCosts(); }); }, Qt::DirectConnection);
}

template <typename Update>
void CMCostTabulationWindowModel::OnOwnThread(Update update) {
  // A blocking queued call to one's own thread would deadlock, so that case runs directly. From
  // another thread, this object's thread must be processing events or the caller waits forever.
  if (QThread::currentThread() == thread())
    update();
  else
    QMetaObject::invokeMethod(this, update, Qt::BlockingQueuedConnection);
}

void CMCostTabulationWindowModel::setPrinters(const BasicFilterList* printers, const SpanFilterList* spans,
                                              const BasicFilterList* sections, const BasicFilterList* accontId2,
                                              const BasicFilterList* owners, int filterType) {
  m_model.setPrinters(printers, spans, sections, accontId2, owners, filterType);
}

bool CMCostTabulationWindowModel::exportPath(const QString& path) const {
  return m_canExport && m_model.exportPath(path);
}

void CMCostTabulationWindowModel::updateCanExport() {
  // A run that matched no jobs counts as tabulated but leaves nothing to export.
  m_canExport = m_model.isTabulated() && m_model.targetJobCount() != 0;
  emit canExportChanged();
}

void CMCostTabulationWindowModel::updateUnspecifiedUnitCosts() {
  m_unspecifiedUnitCosts = m_model.unspecifiedUnitCosts();
  emit unspecifiedUnitCostsChanged();
}

void CMCostTabulationWindowModel::updateResult() {
  if (!m_model.isTabulated()) {
    m_result.clear();
  } else if (m_model.targetJobCount() == 0) {
    m_result = CMLocalizedString("IDS_MSG_CM003");
  } else {
    // Zeroed, so the free() calls below get null for any array that was not allocated. Only the
    // text is kept; the label and value records are discarded.
    tagJOBCOST_RECORD_t labels{}, values{};
    CString text;
    CCostTotalUtils::MakeResultText(&text, labels, values, m_model.totalCost(), m_model.targetJobCount(),
                                    m_model.inkCost(), m_model.inkUsed(), m_model.paperCost(), m_model.paperUsed(),
                                    m_model.otherCost(), m_model.maskInkCost(), m_model.maskPaperCost(),
                                    m_model.costAllOverflow(), m_model.costInkOverflow(), m_model.costPaperOverflow());
    std::free(labels.elements);
    std::free(values.elements);
    m_result = ToQString(text);
  }
  emit resultChanged(m_result);
}
