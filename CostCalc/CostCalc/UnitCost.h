// The unit costs of one printer: ink prices by colour, paper prices by paper key, other costs in
// insertion order, and a saved copy of all three for the edit transaction (clear, then restore
// or commit). The hidden number numbers the application's default names of new other costs; it
// takes no part in the transaction.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "Etc.h"
#include "Ink.h"
#include "Paper.h"

class CUnitCost {
 public:
  // Results: 0 done, -1 refused (present on add, absent on edit or delete), 4 a null key text,
  // 6 not found.
  int AddInk(const CInk& ink);
  int EditInk(const CInk& ink);
  int DelInk(const std::string& color);
  void DelAllInks() { m_inks.clear(); }
  int AddPaper(const CPaper& paper);
  int EditPaper(const CPaper& paper);
  int DelPaper(const std::string& key);
  void DelAllPapers() { m_papers.clear(); }
  // An item sharing a name with `etc` is replaced by it in place; nameless items are all kept.
  int AddEtc(const CEtc& etc, LANG_NUM lang);
  // The first item that shares a name with `etc` is removed and `etc` appended at the end.
  int EditEtc(const CEtc& etc, LANG_NUM lang);
  // Removes the first item named so in any language.
  int DelEtc(const char* name);
  void DelAllEtcs() { m_etcs.clear(); }

  int GetInk(const char* color, tagINK_UNIT_COST_DATA_t* out) const;
  int GetPaper(const char* mediaSizeId, const char* mediaTypeId, tagPAPER_UNIT_COST_DATA_t* out) const;
  int GetEtc(const char* name, LANG_NUM lang, tagETC_UNIT_COST_DATA_t* cost, tagMEDIA_NAMES_t* names) const;
  int GetInk(const std::string& color, CInk* out) const;
  int GetPaper(const std::string& key, CPaper* out) const;
  int GetEtc(const char* name, CEtc* out) const;

  void SetUnitCost(const CPaper& paper, const CInk& ink, const CEtc& etc, LANG_NUM lang);
  static std::string GetPaperKey(const CPaper& paper) { return paper.GetKey(); }
  std::vector<CInk> GetInkList() const;
  std::vector<CPaper> GetPaperList() const;
  std::vector<CEtc> GetEtcList() const { return {m_etcs.begin(), m_etcs.end()}; }

  // calloc arrays in list order; the count, 0 with a null array for none, -1 without memory.
  int GetInkCostList(tagPRINTER_INK_t** out) const;
  int GetPaperCostList(LANG_NUM lang, tagPRINTER_PAPER_t** out) const;
  int GetOtherCostList(tagPRINTER_ETC_t** out, LANG_NUM lang) const;

  void ClearAllCostDatas();
  void RestoreAllCostDatas();
  void CommitAllCostDatas();

  int GetExHideNum() const { return m_hiddenNumber; }
  void SetExHideNum(int number) { m_hiddenNumber = number; }

 private:
  std::map<std::string, CInk> m_inks;
  std::map<std::string, CPaper> m_papers;
  std::list<CEtc> m_etcs;
  std::map<std::string, CInk> m_backupInks;
  std::map<std::string, CPaper> m_backupPapers;
  std::list<CEtc> m_backupEtcs;
  int m_hiddenNumber = 0;
};
