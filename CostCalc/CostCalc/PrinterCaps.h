// What a printer offers: its inks (colour, ink name, tank size), its media types (names per
// language) and its paper sizes (kind "CutPaper" or "RollPaper" in every language).
#pragma once

#include <map>
#include <string>

#include "Ink.h"
#include "Paper.h"

class CPrinterCaps {
 public:
  void AddInk(const std::string& color, int64_t tankSize);
  int SetCapsInkName(const std::string& color, const std::string& name);
  void SetInkName(const std::string& color, const std::string& name) { SetCapsInkName(color, name); }
  std::string GetInkName(const std::string& color) const;
  // 100 for a colour the printer does not report.
  int64_t GetTankSize(const std::string& color) const;
  std::string GetMediaTypePaperName(LANG_NUM lang, const std::string& mediaTypeId) const;
  std::string GetMediaSizePaperName(LANG_NUM lang, const std::string& sizeName) const;
  void AddPaperMediaType(const std::string& mediaTypeId, const tagMEDIA_NAMES_t& names);
  void AddPaperMediaSize(const std::string& sizeName, const std::string& kind);

  // calloc arrays in key order: the count, 0 with a null array for none, -1 without memory.
  int GetCapsInkList(tagPRINTER_INK_t** out) const;
  int GetCapsPaperList(LANG_NUM lang, tagPRINTER_PAPER_t** out, bool sizes) const;
  int GetUsedPaperList(LANG_NUM lang, tagPRINTER_USED_t** out) const;
  int GetUsedInkList(tagPRINTER_USED_t** out) const;
  // 0, or -1 when no media type has that id.
  int GetCapsPaperTypeLangNameList(const std::string& mediaTypeId, tagMEDIA_NAMES_t* names) const;
  int GetCapsInk(const std::string& color, CInk* out) const;
  int GetCapsPaper(const std::string& key, CPaper* out, bool sizes) const;
  void DeleteCaps();

  bool GetFix() const { return m_fix; }

 private:
  std::map<std::string, CInk> m_inks;
  std::map<std::string, CPaper> m_mediaTypes;
  std::map<std::string, CPaper> m_mediaSizes;
  bool m_fix = false;
};
