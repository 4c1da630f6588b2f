/*
 * Loads the logger plug-in, fills the settings block and passes records together with that block
 * to alWrite. Load must succeed before records get through; until then Write drops them silently.
 */
#include "CAppLoggerBinding.h"

#include <cstring>

CAppLoggerBinding::~CAppLoggerBinding() {
  if (m_module) FreeLibrary(m_module);
}

bool CAppLoggerBinding::Load(const std::string& path) {
  if (path.empty()) return false;
  m_module = LoadLibrary(path.c_str());
  if (!m_module) return false;
  // A plug-in without alWrite still counts as loaded; CanWrite is then false.
  m_write = reinterpret_cast<ALWRITE_FN>(GetProcAddress(m_module, "alWrite"));
  return true;
}

void CAppLoggerBinding::SetBlock(const char* path, const char* level, size_t levelBound, uint64_t maxSize,
                                 uint32_t rotation) {
  std::memset(&m_block, 0, sizeof m_block);
  strcpy_s(m_block.path, sizeof m_block.path, path ? path : "");
  strcpy_s(m_block.FieldSep, sizeof m_block.FieldSep, ",");
  // The smaller of the caller's bound and the field size applies, terminator included: a bound of
  // 20 admits at most 19 characters.
  strcpy_s(m_block.level, levelBound < sizeof m_block.level ? levelBound : sizeof m_block.level, level ? level : "");
  m_block.maxsize = maxSize;
  m_block.rotation = rotation;
}

void CAppLoggerBinding::Write(const char* file, unsigned line, int code, char level, const char* category,
                              const char* subCategory, const char* message) const {
  if (!CanWrite()) return;
  m_write(file, static_cast<int>(line), &m_block, category ? category : "", subCategory ? subCategory : "",
          static_cast<unsigned>(code), level, message ? message : "");
}
