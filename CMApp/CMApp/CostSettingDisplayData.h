// The display rows of the unit-cost window: one ink colour, one paper, one other-cost item. They
// exist per printer (in the unit-cost cache) and merged over the chosen printers (in the
// manager's lists), where an empty text means that the printers differ or nothing was given.
// Prices and lengths are held in their stored forms (thousandths, micrometres).
#pragma once

#include <cstdint>

#include "CString.h"
#include "zarvetCoreIF.h"

struct tagINK_COSTSETTING_FOR_DISP_t {
  // Per printer: the ink's index in the capability list (inks known only from the unit costs
  // follow); rows a merge appends get 0. Merged: 1, 2, 3 ... in order of first appearance.
  int32_t listID = 0;
  CString colorID;  // the match key between printers and lists (exact bytes)
  CString inkName;
  CString capacity;  // decimal integer text
  CString unitCost;  // "" when none or differing
  int64_t used = 0;  // handed back to the core unchanged; 0 in merged rows
  bool fix = false;  // the ink has a unit price
  bool editedCapacity = false;
  bool editedPrice = false;
  bool deleteData = false;  // the printer's price goes at commit
  bool add = false;         // the printer gets a new price at commit

  // The row of a priced ink new to a list: `from`'s colour, names and price, to be added at commit.
  static tagINK_COSTSETTING_FOR_DISP_t AddedPrice(const tagINK_COSTSETTING_FOR_DISP_t& from, int32_t listID = 0) {
    tagINK_COSTSETTING_FOR_DISP_t added;
    added.listID = listID;
    added.colorID = from.colorID;
    added.inkName = from.inkName;
    added.capacity = from.capacity;
    added.unitCost = from.unitCost;
    added.used = from.used;
    added.fix = true;
    added.add = true;
    return added;
  }
};

// Matched between printers and lists on (paperTypeID, paperSizeID), exact bytes.
struct tagPAPER_COSTSETTING_FOR_DISP_t {
  int32_t listID = 0;
  CString paperTypeName;
  // The core's name of the size or, when it gives none, the size's kind text ("CutPaper",
  // "RollPaper").
  CString paperSizeName;
  CString width;
  CString length;
  CString countPerUnit;
  CString price;
  CString paperSizeID;
  CString paperTypeID;
  CString paperName;  // the core's paper name in the current language
  int64_t used = 0;
  bool fix = false;
  bool editedWidth = false;
  bool editedLength = false;
  bool editedCount = false;
  bool editedPrice = false;
  bool add = false;
  bool deleteData = false;
};

// Matched between printers and lists on the current-language name of `names`
// (CCostCalculateManager::ChooseEtcName).
struct tagETC_COSTSETTING_FOR_DISP_t {
  int32_t listId = 0;
  CString blank;  // leading text of the row; the core's records give ""
  tagMEDIA_NAMES_t names{};
  CString price;
  CString addUp;  // the localized "IDS_CM046" (yes) or "IDS_CM047" (no), or ""
  bool editedName = false;
  bool editedPrice = false;
  bool editedAddUp = false;
  bool add = false;
  bool deleteData = false;
};
