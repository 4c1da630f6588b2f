/*
 * Looks up the logger plug-in's write function once, then for each record reads path and level
 * from the settings and passes them on in a fresh block. A record is dropped when the function or
 * the settings cannot be had, so callers never learn of a failure.
 */
#include "ActionLogWriter.h"

#include <cstring>
#include <memory>

#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "DeferredLog.h"

namespace {

constexpr unsigned kTagActionLogPath = 19;
constexpr unsigned kTagActionLogLevel = 29;
constexpr uint64_t kLogMaxSize = 12582912;
constexpr uint32_t kRotateToBackup = 2;

}  // namespace

void FillCoreLogBlock(const std::string& path, const std::string& level, tagAPPLOGGER_INFO_t* block) {
  // Clearing the whole block first gives every field not set below a zero value instead of stack
  // garbage.
  std::memset(block, 0, sizeof *block);
  strcpy_s(block->path, sizeof block->path, path.c_str());
  strcpy_s(block->FieldSep, sizeof block->FieldSep, ",");
  strcpy_s(block->level, sizeof block->level, level.c_str());
  block->maxsize = kLogMaxSize;
  block->rotation = kRotateToBackup;
}

CActionLogWriter* CActionLogWriter::getInstance() {
  static CActionLogWriter writer;
  return &writer;
}

CActionLogWriter::CActionLogWriter() {
  m_module = LoadLibrary(CCommonUtility::GetLibPath(PATH_KIND_APPLOGGER).c_str());
  // If the library or the symbol is missing, the pointer stays null and WriteErr returns early.
  if (m_module) m_alWrite = reinterpret_cast<ALWRITE_FN>(GetProcAddress(m_module, "alWrite"));
}

CActionLogWriter::~CActionLogWriter() { FreeLibrary(m_module); }

bool CActionLogWriter::GetLogSetting(std::string* path, std::string* level) {
  if (!path || !level) return false;
  std::string base;
  if (!CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_7, &base)) return false;
  CCommonXmlPxd* raw = nullptr;
  if (!CCommonBNTUtility::CreateXmlPxd(&raw)) return false;
  // Ties the object to its matching delete function, so each return below releases it.
  std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)> xml(raw, &CCommonBNTUtility::DeleteXmlPxd);
  std::string relative, levelText;
  if (!xml->GetElementValueSysCommSettingFile(kTagActionLogPath, &relative) ||
      !xml->GetElementValueSysCommSettingFile(kTagActionLogLevel, &levelText))
    return false;
  *path = base + relative;
  *level = levelText;
  return true;
}

void CActionLogWriter::WriteErr(const char* sourceFile, const char* message, unsigned line, int code,
                                const char& level) {
  // When Defer takes the call, WriteErr runs again later from the lambda. The message is copied
  // because its buffer may be gone by then; `sourceFile` is kept as a pointer and must stay valid,
  // as the literal from the macros does.
  if (deferredlog::Defer([this, sourceFile, line, code, level, text = std::string(message ? message : "")] {
        WriteErr(sourceFile, text.c_str(), line, code, level);
      }))
    return;
  if (!m_alWrite) return;
  std::string path, levelText;
  if (!GetLogSetting(&path, &levelText)) return;
  tagAPPLOGGER_INFO_t block;
  FillCoreLogBlock(path, levelText, &block);
  m_alWrite(sourceFile, static_cast<int>(line), &block, "9999", "99999", static_cast<unsigned>(code), level,
            message ? message : "");
}
