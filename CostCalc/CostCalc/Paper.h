// One paper: a price of the unit costs (a media size and a media type) or a media type or media
// size of the capabilities.
#pragma once

#include <cstdint>
#include <string>

#include "LangNum.h"

class CPaper {
 public:
  // Note the order: need number before cost.
  void SetPaper(const std::string& mediaSizeId, const std::string& mediaTypeId, const tagMEDIA_NAMES_t& names,
                int64_t width, int64_t length, int64_t used, int64_t needNumber, int64_t cost, bool fix) {
    m_mediaSizeId = mediaSizeId;
    m_mediaTypeId = mediaTypeId;
    m_names = NamesFromSlots(names);
    m_width = width;
    m_length = length;
    m_used = used;
    m_needNumber = needNumber;
    m_cost = cost;
    m_fix = fix;
  }
  // Size and type joined without a separator: ("ab", "c") and ("a", "bc") are one paper.
  std::string GetKey() const { return m_mediaSizeId + m_mediaTypeId; }

  std::string GetPaperName(LANG_NUM lang) const { return NameOf(m_names, lang); }
  void SetPaperName(const std::string& name, LANG_NUM lang) { m_names[lang] = name; }
  const LangNames& GetNames() const { return m_names; }
  const std::string& GetMediaSizeID() const { return m_mediaSizeId; }
  const std::string& GetMediaTypeID() const { return m_mediaTypeId; }
  const std::string& GetMediaSizePaperName() const { return m_mediaSizePaperName; }
  void SetMediaSizePaperName(const std::string& name) { m_mediaSizePaperName = name; }
  int64_t GetWidth() const { return m_width; }
  int64_t GetLength() const { return m_length; }
  int64_t GetUsed() const { return m_used; }
  int64_t GetCost() const { return m_cost; }
  void SetCost(int64_t cost) { m_cost = cost; }
  bool GetFix() const { return m_fix; }
  void SetFix(bool fix) { m_fix = fix; }
  int64_t GetNeedNum() const { return m_needNumber; }

 private:
  std::string m_mediaSizeId;
  std::string m_mediaTypeId;
  LangNames m_names;
  std::string m_mediaSizePaperName;
  int64_t m_width = 0;
  int64_t m_length = 0;
  int64_t m_used = 0;
  int64_t m_cost = 0;
  int64_t m_needNumber = 0;
  bool m_fix = false;
};
