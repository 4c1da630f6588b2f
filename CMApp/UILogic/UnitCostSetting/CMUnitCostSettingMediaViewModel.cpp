/*
 * Keeps the merged paper rows as last fetched and passes adds, edits and removals on to the
 * facade. Sheet results and cell edits end in loadMedia, while removePaperCost leaves the fetch to
 * its caller. resetAndCollectData starts the rows over and commit writes them out; both clear the
 * change flag.
 */
#include "CMUnitCostSettingMediaViewModel.h"

#include <cstring>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

namespace {
// The paper width and length titles' usage context.
constexpr int kPaperTitleUsage = 278;

// Copies at most 255 bytes and ends them with a zero. A text of 300 UTF-8 bytes loses its last 45,
// and the cut may fall inside a multi-byte character.
void CopyCut(const QString& text, char (&field)[256]) {
  const QByteArray bytes = text.toUtf8();
  const size_t n = std::min<size_t>(bytes.size(), sizeof field - 1);
  std::memcpy(field, bytes.constData(), n);
  field[n] = '\0';
}
}  // namespace

// The titles are stored by position and the getters read fixed indexes 0 to 8, so an entry moved
// here needs its getter changed too.
CMUnitCostSettingMediaViewModel::CMUnitCostSettingMediaViewModel(IUnitCostFacade& facade, const IConfig& config)
    : CMUnitCostSettingViewModel(facade),
      m_titles{CMLocalizedString(CMUnitCostSettingWindowPaperTypeKey),
               CMLocalizedString(CMUnitCostSettingWindowPaperSizeKey),
               CMLocalizedStringWithWidthUnit(CMUnitCostSettingWindowWidthKey, kPaperTitleUsage, config),
               CMLocalizedStringWithLengthUnit(CMUnitCostSettingWindowLengthKey, kPaperTitleUsage, config),
               CMLocalizedString(CMUnitCostSettingWindowPaperCountKey),
               CMLocalizedStringWithCurrencyUnit(CMUnitPriceKey, config),
               CMLocalizedString(CMUnitCostSettingMediaViewAddKey),
               CMLocalizedString(CMUnitCostSettingMediaViewEditKey),
               CMLocalizedString(CMUnitCostSettingMediaViewRemoveKey)} {
  m_label = CMLocalizedString(CMUnitCostSettingWindowPaperKey);
}

void CMUnitCostSettingMediaViewModel::resetAndCollectData(bool collect) {
  // Without `collect` the printers' data is not gathered again; only the header and the rows are.
  if (collect) m_facade.collectPaperCostSettingDataListWithPrinters(printerList());
  m_facade.collectPaperCostSettingDataHeader();
  loadMedia();
  setIsChange(false);
}

bool CMUnitCostSettingMediaViewModel::loadMedia() {
  m_contentList = m_facade.fetchPaperCostSettingDataList();
  return true;
}

void CMUnitCostSettingMediaViewModel::printerInfoFetched() {
  m_facade.UpdatePaperTabList(printerIds());
  loadMedia();
}

CMPaperUnitPrice CMUnitCostSettingMediaViewModel::createPaperUnitPrice() {
  CMPaperUnitPrice row;
  const QList<CMPaperType> types = getMediaModel().paperTypes();
  if (!types.isEmpty()) row.setPaperType(types.first());
  row.setPaperSize(CMPaperSize::generalPaperSize());
  // Records are keyed by printer identifier: two printers give two entries, and a repeated
  // identifier would overwrite the earlier one.
  for (const CMPrinter& printer : printerList()) {
    tagPRINTER_PAPER_t record{};
    CopyCut(row.paperSize().identifier(), record.mediaSizeId);
    // Without a media type the field keeps the empty value from the record's initialisation.
    if (!types.isEmpty()) CopyCut(row.paperType().identifier(), record.mediaTypeId);
    record.cost = -1;
    row.originalItems[printer.identifier().toStdString()] = record;
  }
  return row;
}

void CMUnitCostSettingMediaViewModel::removePaperCost(const CMPaperUnitPrice& row) {
  m_facade.DeletePaperDispData(static_cast<int>(row.id()));
}

void CMUnitCostSettingMediaViewModel::updatePaperDispDataByChildDlgAdd(const CMPaperUnitPrice& row) {
  m_facade.UpdatePaperAddResult(row);
  loadMedia();
}

void CMUnitCostSettingMediaViewModel::updatePaperDispDataByChildDlgEdit(const CMPaperUnitPrice& row) {
  m_facade.UpdatePaperEditResult(row);
  loadMedia();
}

void CMUnitCostSettingMediaViewModel::updatePaperDispDataByEdit(int64_t id, int type, const QString& text) {
  // Null and empty differ here: an empty text is passed on, so a cell can be cleared.
  if (text.isNull()) return;
  m_facade.UpdatePaperDispDataByEdit(static_cast<int>(id), type, text);
  loadMedia();
}

void CMUnitCostSettingMediaViewModel::commit() {
  const QStringList ids = printerIds();
  // Has to precede the commit, which is given printer ids and not rows: the merged edits must
  // first reach each printer's settings.
  m_facade.UpdatePaperSettingDataEveryPrinter();
  m_facade.CommitPaperCostSetting(ids);
  setIsChange(false);
}

CMUnitCostSettingMediaModel& CMUnitCostSettingMediaViewModel::getMediaModel() {
  if (!m_mediaModel) m_mediaModel = std::make_unique<CMUnitCostSettingMediaModel>(m_facade, printerList());
  return *m_mediaModel;
}
