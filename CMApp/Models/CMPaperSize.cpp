/*
 * Builds a paper size from its identifier: the cost manager gives the name, measures and kind, and
 * the caller's kind text stands in when the size is not found. paperSizeWithIdentifier picks out
 * the general-purpose identifier; the two-argument constructor does not.
 */
#include "CMPaperSize.h"

#include <QHash>

#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "QtText.h"

const char* const kPaperSizeTypeAny = "general-purpose";
const char* const kPaperSizeTypeRollPaper = "RollPaper";
const char* const kPaperSizeTypeCutPaper = "CutPaper";

CMPaperSize::CMPaperSize()
    : m_identifier(kPaperSizeTypeAny),
      m_name(ToQString(CConfigManager::GetResourceString("IDS_CM026"))),
      m_isGeneral(true) {}

CMPaperSize::CMPaperSize(const QString& identifier, const QString& kind) : m_identifier(identifier) {
  const CString id = ToCString(identifier);
  m_name = ToQString(CCostCalculateManager::GetPaperSizeNameFromID(id));
  if (m_name.isEmpty()) m_name = identifier;
  double width = 0, length = 0;
  const CCostCalculateManager* manager = identifier.isEmpty() ? nullptr : CCostCalculateManager::getInstance();
  // An empty identifier or an absent manager also counts as unknown, and the measures then stay 0.
  m_isUnknowPaperSize =
      !manager || !manager->GetPaperSizeFromID(id, &width, &length, CLengthAreaUnit::USAGE_UNIT_COST, nullptr);
  // Thousandths of the configured units, as the width and length limits count them.
  width /= CCostCalculateManager::GetMagnifyFactor(LIMIT_PAPER_WIDTH);
  length /= CCostCalculateManager::GetMagnifyFactor(LIMIT_PAPER_LENGTH);
  // A negative measure becomes 0, the value that stands for no measure.
  m_width = width > 0 ? width : 0;
  m_length = length > 0 ? length : 0;
  if (m_isUnknowPaperSize) {
    // At most one of the two is set; another kind text leaves both false.
    m_isRollPaper = kind == kPaperSizeTypeRollPaper;
    m_isCutPaper = !m_isRollPaper && kind == kPaperSizeTypeCutPaper;
    return;
  }
  m_isRollPaper = CCostCalculateManager::GetPaperElementIsRoll(id);
  m_isCutPaper = CCostCalculateManager::GetPaperElementIsCut(id);
  m_isUserPaper = CCostCalculateManager::GetPaperElementIsUser(id);
}

CMPaperSize CMPaperSize::paperSizeWithIdentifier(const QString& identifier, const QString& kind) {
  return identifier == kPaperSizeTypeAny ? CMPaperSize() : CMPaperSize(identifier, kind);
}

// 0 means not taken yet, so a real hash of 0 is kept as 1. The identifier has no setter, so the
// kept value stays right.
size_t CMPaperSize::hash() const {
  if (m_hash == 0) {
    m_hash = qHash(m_identifier);
    if (m_hash == 0) m_hash = 1;
  }
  return m_hash;
}
