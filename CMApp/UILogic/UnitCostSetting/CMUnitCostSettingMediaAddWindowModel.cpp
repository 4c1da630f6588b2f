/*
 * Holds the media sheet's state between a price row and the controls: putPaperUnitPrice() spreads
 * a row over choices and texts, and makePaperUnitPrice() gathers them back into a row. In between,
 * the setters store what the user picks or types, derive which controls are enabled and emit
 * changed(). Choosing a roll or cut size also fills the size texts, so the order of steps matters
 * wherever a row's own texts must survive. The offered lists come from the media model and are
 * extended by the row's own size.
 */
#include "CMUnitCostSettingMediaAddWindowModel.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMUnitCostSettingMediaModel.h"
#include "CTypeUtils.h"
#include "IUnitCostFacade.h"

namespace {
// The width and length titles' usage context; the limit rows of width and length.
constexpr int kTitleUsage = 278;
constexpr int kWidthLimit = 2, kLengthLimit = 3;

template <typename T>
std::optional<T> FirstOf(const QList<T>& list) {
  return list.isEmpty() ? std::nullopt : std::optional<T>(list.first());
}
// The entry of `list` with the identifier of `kept`, else the first entry, else none.
template <typename T>
std::optional<T> Kept(const std::optional<T>& kept, const QList<T>& list) {
  // The entry of the new list is returned, not the kept object, so changed details under the same
  // identifier are picked up.
  if (kept)
    for (const T& entry : list)
      if (entry.identifier() == kept->identifier()) return entry;
  return FirstOf(list);
}
}  // namespace

// The titles are filled in by position and the header's getters read them by index, so adding or
// moving one means changing both places.
CMUnitCostSettingMediaAddWindowModel::CMUnitCostSettingMediaAddWindowModel(CMUnitCostSettingMediaModel& mediaModel,
                                                                           int mode, const CMPaperUnitPrice& row,
                                                                           IUnitCostFacade& facade,
                                                                           const IConfig& config)
    : m_mediaModel(mediaModel),
      m_facade(facade),
      m_row(row),
      m_titles{CMLocalizedString(CMUnitCostSettingMediaAddWindowMediaNameKey),
               CMLocalizedString(CMUnitCostSettingMediaAddWindowOtherMediaKey),
               CMLocalizedString(CMUnitCostSettingMediaAddWindowPaperSizeKey),
               CMLocalizedString(CMUnitCostSettingMediaAddWindowGeneralPaperKey),
               CMLocalizedString(CMUnitCostSettingMediaAddWindowRollPaperKey),
               CMLocalizedString(CMUnitCostSettingMediaAddWindowCutPaperKey),
               CMLocalizedStringWithWidthUnit(CMUnitCostSettingMediaAddWindowWidthKey, kTitleUsage, config),
               CMLocalizedStringWithLengthUnit(CMUnitCostSettingMediaAddWindowLengthKey, kTitleUsage, config),
               CMLocalizedString(CMUnitCostSettingMediaAddWindowNumberOfPapersKey),
               CMLocalizedStringWithCurrencyUnit(CMUnitCostSettingMediaAddWindowUnitCostKey, config),
               CMLocalizedString(CMUnitCostSettingWindowFetchPrinterInfoKey),
               CMLocalizedString(CMUnitCostSettingWindowCancelKey)} {
  setMode(mode);
  // The lists must exist before putPaperUnitPrice() runs, because it takes their first entries for
  // the size kinds that the row does not use.
  updateMediaList();
  m_isGeneralEnabled = true;
  updateProperiesOfPaperSize();
  updateProperiesForOtherMedia();
  putPaperUnitPrice(m_row);
}

void CMUnitCostSettingMediaAddWindowModel::setMode(int mode) {
  m_mode = mode;
  m_okButtonTitle = CMLocalizedString(mode == kAddMode ? CMUnitCostSettingMediaAddWindowAddKey
                                                        : CMUnitCostSettingMediaAddWindowEditKey);
  updateProperiesForOtherMedia();
}

// Outside add mode the media cannot be changed, so all three flags are false. In add mode the list
// and the name field exclude each other: with three media offered and the switch off, the list and
// the switch are enabled and the name field is not. With no media offered, the list and the switch
// are disabled.
void CMUnitCostSettingMediaAddWindowModel::updateProperiesForOtherMedia() {
  const bool add = m_mode == kAddMode;
  m_isEnableMedia = add && !m_isOtherMedia && !m_mediaList.isEmpty();
  m_isEnableOtherMediaID = add && m_isOtherMedia;
  m_isEnableOtherMedia = add && !m_mediaList.isEmpty();
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::setSelectedPaperType(const std::optional<CMPaperType>& type) {
  m_selectedPaperType = type;
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::setIsOtherMedia(bool other) {
  m_isOtherMedia = other;
  updateProperiesForOtherMedia();
}

void CMUnitCostSettingMediaAddWindowModel::setOtherMediaID(const QString& name) {
  m_otherMediaID = name;
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::setIsGeneralSelected(bool on) {
  // Turning a choice off is ignored, since the button that is turned on in its place brings the
  // new kind.
  if (on) setSelectedPaperSizeType(kGeneral);
}
void CMUnitCostSettingMediaAddWindowModel::setIsRollPaperSelected(bool on) {
  if (on) setSelectedPaperSizeType(kRoll);
}
void CMUnitCostSettingMediaAddWindowModel::setIsCutPaperSelected(bool on) {
  if (on) setSelectedPaperSizeType(kCut);
}

// Sets the starting state of the kind's controls; updateProperiesOfPaperSize() then refines it
// from the chosen size.
void CMUnitCostSettingMediaAddWindowModel::setSelectedPaperSizeType(int kind) {
  m_selectedPaperSizeType = kind;
  m_isGeneralSelected = m_isRollPaperSelected = m_isCutPaperSelected = false;
  switch (kind) {
    case kGeneral:
      m_isEnablePaperSizeWidth = m_isEnablePaperSizeHeight = true;
      m_isEnableRolePaperSize = m_isEnablePaperSize = false;
      m_isGeneralSelected = true;
      break;
    case kRoll:
      // The width belongs to the roll and starts locked, while the length stays free to type.
      m_isEnablePaperSizeWidth = false;
      m_isEnablePaperSizeHeight = true;
      m_isEnableRolePaperSize = true;
      m_isEnablePaperSize = false;
      m_isRollPaperSelected = true;
      break;
    case kCut:
      // Both dimensions start locked; one that the chosen size leaves at 0 is unlocked afterwards.
      m_isEnablePaperSizeWidth = m_isEnablePaperSizeHeight = false;
      m_isEnableRolePaperSize = false;
      m_isEnablePaperSize = true;
      m_isCutPaperSelected = true;
      break;
    // An unknown kind is remembered with none of the three choices marked, and the enabled flags
    // stay as they were.
    default:
      emit changed();
      return;
  }
  updateProperiesOfPaperSize();
}

QString CMUnitCostSettingMediaAddWindowModel::SizeText(double value, int limitIndex) {
  QString text = CTypeUtils::StringByRoundingDownWithDouble(value);
  int allowed = 0;
  // The rounded text is tested first and shortened only when it has more decimals than the limit
  // row allows.
  if (!m_facade.CheckDecimalLimit(text, limitIndex, &allowed)) text = m_facade.GetDecimalLimitedValue(text, allowed);
  return text;
}

// A dimension of 0 means that the size does not fix it, so its field is opened for typing. A cut
// size of width 210 and length 0 gives a locked width showing 210 and an open length. A roll sets
// the width alone and leaves the length text untouched; the general kind changes no text.
void CMUnitCostSettingMediaAddWindowModel::updateProperiesOfPaperSize() {
  if (m_selectedPaperSizeType == kCut && m_selectedCutPaperSize) {
    const CMPaperSize& size = *m_selectedCutPaperSize;
    m_paperSizeWidth = SizeText(size.width(), kWidthLimit);
    m_isEnablePaperSizeWidth = size.width() == 0;
    m_paperSizeHeight = SizeText(size.length(), kLengthLimit);
    m_isEnablePaperSizeHeight = size.length() == 0;
  } else if (m_selectedPaperSizeType == kRoll && m_selectedRolePaperSize) {
    const CMPaperSize& size = *m_selectedRolePaperSize;
    m_paperSizeWidth = SizeText(size.width(), kWidthLimit);
    m_isEnablePaperSizeWidth = size.width() == 0;
  }
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::setRolePaperSizeList(const QList<CMPaperSize>& sizes) {
  m_rolePaperSizeList = sizes;
  const CMPaperSize& own = m_row.paperSize();
  // Keeps the size of an edited row selectable even when the media model no longer offers it.
  if (m_row.hasPaperSize() && own.isRollPaper() && !m_rolePaperSizeList.contains(own)) m_rolePaperSizeList << own;
  // Tested after the append, so the row's own roll is enough to enable the choice.
  m_isRollPaperEnabled = !m_rolePaperSizeList.isEmpty();
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::setPaperSizeList(const QList<CMPaperSize>& sizes) {
  m_paperSizeList = sizes;
  const CMPaperSize& own = m_row.paperSize();
  if (m_row.hasPaperSize() && own.isCutPaper() && !m_paperSizeList.contains(own)) m_paperSizeList << own;
  m_isCutPaperEnabled = !m_paperSizeList.isEmpty();
  emit changed();
}

// While roll is the current kind this overwrites the width text at once; otherwise the size is
// only remembered.
void CMUnitCostSettingMediaAddWindowModel::setSelectedRolePaperSize(const std::optional<CMPaperSize>& size) {
  m_selectedRolePaperSize = size;
  updateProperiesOfPaperSize();
}

void CMUnitCostSettingMediaAddWindowModel::setSelectedCutPaperSize(const std::optional<CMPaperSize>& size) {
  m_selectedCutPaperSize = size;
  updateProperiesOfPaperSize();
}

void CMUnitCostSettingMediaAddWindowModel::setPaperSizeWidth(const QString& text) {
  m_paperSizeWidth = text;
  emit changed();
}
void CMUnitCostSettingMediaAddWindowModel::setPaperSizeHeight(const QString& text) {
  m_paperSizeHeight = text;
  emit changed();
}
void CMUnitCostSettingMediaAddWindowModel::setNumberOfPapers(const QString& text) {
  m_numberOfPapers = text;
  emit changed();
}
void CMUnitCostSettingMediaAddWindowModel::setUnitCost(const QString& text) {
  m_unitCost = text;
  emit changed();
}

QString CMUnitCostSettingMediaAddWindowModel::getUnitCost() const {
  // toLongLong() yields 0 for a text that is not a whole number, so "12.50" and an empty text are
  // returned as they are, while "-1" becomes the unset marker.
  return m_unitCost.toLongLong() >= 0 ? m_unitCost : CMLocalizedString(CMNoneSettingKey);
}

void CMUnitCostSettingMediaAddWindowModel::SetLists() {
  // Assigned before updateProperiesForOtherMedia(), which tests whether this list is empty. The
  // setters below emit changed() while the selections still come from the earlier lists.
  m_mediaList = m_mediaModel.paperTypes();
  setRolePaperSizeList(m_mediaModel.rollPaperSizes());
  setPaperSizeList(m_mediaModel.cutPaperSizes());
  updateProperiesForOtherMedia();
}

void CMUnitCostSettingMediaAddWindowModel::updateMediaList() {
  SetLists();
  // Written to the members directly, because the size setters would recompute the width and length
  // texts.
  m_selectedPaperType = FirstOf(m_mediaList);
  m_selectedRolePaperSize = FirstOf(m_rolePaperSizeList);
  m_selectedCutPaperSize = FirstOf(m_paperSizeList);
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::updateMediaListWithSelectionKeeping() {
  SetLists();
  // A selection that has vanished, or was empty, becomes the first entry. As in updateMediaList(),
  // the setters are bypassed, so typed sizes outlive a printer refresh.
  m_selectedPaperType = Kept(m_selectedPaperType, m_mediaList);
  m_selectedRolePaperSize = Kept(m_selectedRolePaperSize, m_rolePaperSizeList);
  m_selectedCutPaperSize = Kept(m_selectedCutPaperSize, m_paperSizeList);
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::putPaperUnitPrice(const CMPaperUnitPrice& row) {
  const CMPaperType& type = row.paperType();
  // A type without an identifier is treated like a free-text one: no list entry is selected and
  // the name field takes over.
  if (type.identifier().isNull() || type.isOther()) {
    m_selectedPaperType.reset();
    m_otherMediaID = type.identifier();
    setIsOtherMedia(true);
  } else {
    // The row's type is selected even when the offered list does not contain it.
    m_selectedPaperType = type;
    m_otherMediaID = QString("");
    setIsOtherMedia(false);
  }
  const CMPaperSize& size = row.paperSize();
  const bool roll = row.hasPaperSize() && size.isRollPaper();
  const bool cut = row.hasPaperSize() && size.isCutPaper();
  // The kind that the row does not use gets the first offered size, so switching to it finds a
  // selection ready.
  m_selectedRolePaperSize = roll ? std::optional<CMPaperSize>(size) : FirstOf(m_rolePaperSizeList);
  m_selectedCutPaperSize = cut ? std::optional<CMPaperSize>(size) : FirstOf(m_paperSizeList);
  // Must come before the texts are assigned, because it fills width and length from the chosen
  // size and would overwrite the row's own values.
  setSelectedPaperSizeType(roll ? kRoll : cut ? kCut : kGeneral);
  m_paperSizeWidth = row.width();
  m_paperSizeHeight = row.length();
  m_numberOfPapers = row.countPerUnit();
  m_unitCost = row.priceValue();
  emit changed();
}

void CMUnitCostSettingMediaAddWindowModel::makePaperUnitPrice(CMPaperUnitPrice& row) {
  // With nothing selected in the list, a default-constructed type is used.
  const CMPaperType type = m_isOtherMedia ? CMPaperType::initWithOtherPaperSizeName(m_otherMediaID)
                                          : m_selectedPaperType.value_or(CMPaperType());
  if (!(type == row.paperType())) row.setPaperType(type);
  // A roll or cut kind without a chosen size falls through to the general size.
  if (m_selectedPaperSizeType == kRoll && m_selectedRolePaperSize)
    row.setPaperSize(*m_selectedRolePaperSize);
  else if (m_selectedPaperSizeType == kCut && m_selectedCutPaperSize)
    row.setPaperSize(*m_selectedCutPaperSize);
  else
    row.setPaperSize(CMPaperSize::generalPaperSize());
  // Width, length and price go through the facade's internal form and back, so the row receives
  // the facade's own notation rather than the raw text. The count is stored as typed.
  row.setWidth(m_facade.createPaperWidthFromInternalPaperWidth(m_facade.calcInternalPaperWidth(m_paperSizeWidth)));
  row.setLength(m_facade.createPaperHeightFromInternalPaperHeight(m_facade.calcInternalPaperHeight(m_paperSizeHeight)));
  row.setCountPerUnit(m_numberOfPapers);
  row.setPrice(m_facade.createCostFromInternalCost(m_facade.calcInternalCost(m_unitCost)));
}
