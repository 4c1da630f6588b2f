/*
 * Drives the media price table: setContent copies the view model's rows into m_rows, and the cell
 * and edit callbacks read that copy. A change goes through the view model to the facade and the
 * rows are fetched anew, so the copy has to be refreshed afterwards, by setContent or a scheduled
 * reload. Calls from the table's side take arranged rows, which are mapped to source rows before
 * m_rows is indexed. showMediaAddWindow creates the sheet's controller, and sheetDidEnd takes its
 * result and releases it.
 */
#include "CMUnitCostSettingMediaViewController.h"

#include <QSet>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMUnitCostSettingMediaAddWindowController.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingMediaViewController::CMUnitCostSettingMediaViewController(CMUnitCostSettingMediaViewModel& model,
                                                                           IUnitCostFacade& facade, QObject* parent)
    : CMUnitCostSettingViewController(facade, parent), m_model(&model) {
  // The code below finds a column by its identifier, not its position, so the order can change
  // here without touching Cell, Editable or the edit handling.
  tableModel().setColumns({{kMediaColumn, model.mediaNameColumnTitle()},
                           {kSizeColumn, model.paperSizeNameColumnTitle()},
                           {kWidthColumn, model.paperSizeWidthColumnTitle()},
                           {kLengthColumn, model.paperSizeHeightColumnTitle()},
                           {kCountColumn, model.paperSizeNumberOfPapersColumnTitle()},
                           {kPriceColumn, model.paperSizePaperPriceColumnTitle()}});
  tableModel().setCell([this](int row, int column, int role) { return Cell(row, column, role); });
  tableModel().setEditable([this](int row, int column) { return Editable(row, column); });
}

// Defined here, where the sheet controller's header is included: the unique_ptr member needs the
// complete type to destroy it, and the class header only declares it.
CMUnitCostSettingMediaViewController::~CMUnitCostSettingMediaViewController() = default;

void CMUnitCostSettingMediaViewController::setContent() {
  m_rows = m_model->content();
  ReloadTable(static_cast<int>(m_rows.size()));
}

// The row has to exist, since at() does not accept an index out of range. The reference points
// into m_rows and lasts only until the next setContent.
const CMPaperUnitPrice& CMUnitCostSettingMediaViewController::arrangedRow(int arrangedRow) const {
  return m_rows.at(sourceRowOfArranged(arrangedRow));
}

int64_t CMUnitCostSettingMediaViewController::rowId(int sourceRow) const {
  return sourceRow >= 0 && sourceRow < m_rows.size() ? m_rows[sourceRow].id() : -1;
}

QVariant CMUnitCostSettingMediaViewController::Cell(int row, int column, int role) const {
  if (row < 0 || row >= m_rows.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole) return {};
  const CMPaperUnitPrice& paper = m_rows[row];
  const QString id = tableModel().identifierOf(column);
  if (id == kMediaColumn) return paper.paperType().name();
  if (id == kSizeColumn) return paper.paperSize().name();
  if (id == kWidthColumn) return paper.width();
  if (id == kLengthColumn) return paper.length();
  if (id == kCountColumn) return paper.countPerUnit();
  if (id == kPriceColumn) return paper.getPrice();
  return {};
}

bool CMUnitCostSettingMediaViewController::Editable(int row, int column) const {
  if (row < 0 || row >= m_rows.size()) return false;
  const CMPaperUnitPrice& paper = m_rows[row];
  const QString id = tableModel().identifierOf(column);
  if (id == kWidthColumn) return paper.isWidthEditable();
  if (id == kLengthColumn) return paper.isLengthEditable();
  if (id == kCountColumn) return paper.isCountOfUnitEditable();
  if (id == kPriceColumn) return paper.isPriceEditable();
  return false;
}

void CMUnitCostSettingMediaViewController::updateMedia() {
  m_model->resetAndCollectData(true);
  setContent();
  m_model->setIsChange(false);
}

void CMUnitCostSettingMediaViewController::printerInfoFetched() {
  m_model->printerInfoFetched();
  setContent();
}

void CMUnitCostSettingMediaViewController::importMedia() {
  m_model->loadMedia();
  setContent();
}

std::optional<CMFieldKind> CMUnitCostSettingMediaViewController::fieldKindOfColumn(int column) const {
  const QString id = tableModel().identifierOf(column);
  if (id == kWidthColumn || id == kLengthColumn) return CMFieldKind::Size;
  if (id == kCountColumn) return CMFieldKind::Count;
  if (id == kPriceColumn) return CMFieldKind::Price;
  return std::nullopt;
}

// Finds the cell's old text and edit number from the column, then hands the new text to the view
// model under the row's id. The answer is true on every path, so an edit is not held back here,
// whatever was typed.
bool CMUnitCostSettingMediaViewController::textShouldEndEditing(int arrangedRow, int column, const QString& text) {
  const int source = sourceRowOfArranged(arrangedRow);
  const QString id = tableModel().identifierOf(column);
  if (source < 0 || id.isEmpty()) return true;
  const CMPaperUnitPrice& row = m_rows[source];
  QString old;
  int type = 0;
  if (id == kWidthColumn) {
    old = row.width();
    type = CMUnitCostSettingMediaViewModel::kWidthEdit;
  } else if (id == kLengthColumn) {
    old = row.length();
    type = CMUnitCostSettingMediaViewModel::kLengthEdit;
  } else if (id == kCountColumn) {
    old = row.countPerUnit();
    type = CMUnitCostSettingMediaViewModel::kCountEdit;
  } else if (id == kPriceColumn) {
    old = row.getPrice();
    type = CMUnitCostSettingMediaViewModel::kPriceEdit;
  } else {
    return true;
  }
  if (text != old) m_model->setIsChange(true);
  // Clearing a price that shows the "none" text sends that text back instead of an empty one, so
  // the price stays unset. With any other old price, an empty text is passed on as typed.
  const bool keepsUnset =
      text.isEmpty() && type == CMUnitCostSettingMediaViewModel::kPriceEdit && old == CMLocalizedString(CMNoneSettingKey);
  m_model->updatePaperDispDataByEdit(row.id(), type, keepsUnset ? old : text);
  scheduleContentReload();
  return true;
}

bool CMUnitCostSettingMediaViewController::isErrorMedia(int* row, QString* message) {
  IUnitCostFacade::Cells cells;
  bool outsideLimits = true;
  // True from the facade means no errors, hence the reversed answer.
  if (m_facade.AnalyzePaperErrData(m_model->printerIds(), &cells, &outsideLimits)) return false;
  // The limit is taken from the column number in the first reported cell; without cells it stays
  // 0.
  const int limit = cells.empty() ? 0 : m_facade.GetPaperTabIndexToLimitIndex(cells.front().second);
  return AnswerError(cells, outsideLimits, limit, row, message);
}

bool CMUnitCostSettingMediaViewController::isWarningMedia(QString* message) {
  if (m_facade.AnalyzePaperWrnData(nullptr)) return false;
  return AnswerWarning(message);
}

int CMUnitCostSettingMediaViewController::findUnsettingPaperCostSettingData() const {
  // The facade answers with a row id, not a position, so it still has to be turned into the
  // arranged row; a negative id means none was found.
  const int id = m_facade.FindUnsettingPaperCostSettingData();
  return id < 0 ? -1 : arrangedRowOfId(id);
}

void CMUnitCostSettingMediaViewController::addUnitCost() {
  CMUnitCostSettingMediaModel& media = m_model->getMediaModel();
  // The new row lives only in the sheet until that ends with 1; cancelling leaves the rows as they
  // were.
  showMediaAddWindow(media, CMUnitCostSettingMediaAddWindowController::kAddMode, m_model->createPaperUnitPrice());
}

void CMUnitCostSettingMediaViewController::editUnitCost() {
  const QList<int> selected = selectedRows();
  if (selected.size() != 1) return;
  showMediaAddWindow(m_model->getMediaModel(), CMUnitCostSettingMediaAddWindowController::kEditMode,
                     arrangedRow(selected.first()));
}

void CMUnitCostSettingMediaViewController::deleteUnitCost() {
  const QList<int> selected = selectedRows();
  // Selected positions are turned into copies of rows before the first removal, so the removals go
  // by row id and no longer depend on positions.
  QList<CMPaperUnitPrice> rows;
  for (int row : selected) rows << arrangedRow(row);
  for (const CMPaperUnitPrice& row : rows) m_model->removePaperCost(row);
  // removePaperCost does not fetch, so one load after the loop serves all removals. Without it
  // setContent would show the deleted rows again.
  m_model->loadMedia();
  setContent();
  m_model->setIsChange(true);
}

void CMUnitCostSettingMediaViewController::showMediaAddWindow(CMUnitCostSettingMediaModel& mediaModel, int mode,
                                                              const CMPaperUnitPrice& row) {
  // setSheetServices has to be called before a sheet can be made; until then the request is
  // dropped silently.
  if (m_currentController || !m_alerts || !m_config) return;  // one sheet at a time
  m_currentController =
      std::make_unique<CMUnitCostSettingMediaAddWindowController>(mediaModel, mode, row, m_facade, *m_alerts, *m_config);
  m_currentController->setPrinterInfoUpdater(m_printerInfoUpdater);
  // Comes last: the controller is already stored and has its updater, so an opener that ends the
  // sheet before returning still finds it in sheetDidEnd.
  if (m_sheetOpener) m_sheetOpener(*m_currentController);
}

void CMUnitCostSettingMediaViewController::sheetDidEnd(int returnCode) {
  if (!m_currentController) return;
  // The move empties the member at once, which lets another sheet open, and the local destroys the
  // controller on every way out, cancelled or not.
  const std::unique_ptr<CMUnitCostSettingMediaAddWindowController> sheet = std::move(m_currentController);
  if (returnCode != 1) return;
  // Has to be taken before the update and setContent, as the inserted row is recognised by an id
  // that was not shown before.
  const QSet<int64_t> before = shownRowIds();
  if (sheet->mode() != CMUnitCostSettingMediaAddWindowController::kAddMode)
    m_model->updatePaperDispDataByChildDlgEdit(sheet->paperUnitPrice());
  else
    m_model->updatePaperDispDataByChildDlgAdd(sheet->paperUnitPrice());
  setContent();
  // An inserted row is the one selected.
  selectRowInsertedSince(before);
  m_model->setIsChange(true);
}
