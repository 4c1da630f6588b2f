// CCommonXmlPxd: the per-printer unit-cost files.
#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"
#include "PrinterIdFileName.h"

using commonxmlpxd::Diag;

namespace {
// Skeleton for new unit-cost files. It has to contain the ink, media and extra lists already,
// since the writers below search for them and do not create them.
constexpr const char* kUnitCostTemplate = "/xmls/UnitCostBase.xml";

// The id loses its ':' in place; false for an id that cannot name a file.
bool UnitCostPath(std::string& printerId, const std::string& folder, std::string* path) {
  std::string fileName;
  if (!PrinterIdToFileName(printerId, &fileName)) {
    CMLOG('e', 0, "illegal printer id.");
    return false;
  }
  printerId = fileName;
  // A given folder is used as it stands and has to end in a slash: "/tmp/" and "ab" give
  // "/tmp/ab", while "/tmp" would give "/tmpab". An empty folder selects the Cost folder in the
  // data folder.
  if (!folder.empty()) {
    *path = folder + fileName;
    return true;
  }
  std::string base;
  if (!CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_3, &base)) return false;
  *path = base + "/Cost/" + fileName;
  return true;
}
}  // namespace

// Each ink becomes an element 66 under the list, with its id, cost and rsv as children 67 to 69. A
// failure leaves the entries added so far in the tree; CreateUnitCostFile then drops the whole
// document. Without inks the list stays as the template has it.
int CCommonXmlPxd::CreateUnitCostFile_Ink(const CCommonXmlPxdDataUnitCost& cost, PNODE root) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_UNITCOST_INKLIST, &err);
  if (!list) {
    Diag("CCommonXmlPxd::CreateUnitCostFile_Ink() ERROR: SearchParentElement(XMLTAG_ID_UNITCOST_INKLIST)\n");
    return -1;
  }
  int rc = 0;
  for (const auto& ink : cost.inks) {
    PNODE entry = AddChild(list, 66, "", 0, &err);
    bool ok = entry;
    // The position in the array fixes the tag, starting at 67, so the order has to match the tags
    // that GetUnitCost_Ink reads.
    const std::string* values[] = {&ink.InkID, &ink.InkCost, &ink.rsv};
    unsigned tag = 67;
    for (const std::string* v : values) {
      // After the first failure the remaining values are passed over, so an entry is not continued
      // behind a gap.
      PNODE e = ok ? AddChild(entry, tag++, *v, 0, &err) : nullptr;
      ok = ok && e;
      DeleteNode(e);
    }
    DeleteNode(entry);
    if (!ok) {
      Diag("CCommonXmlPxd::CreateUnitCostFile_Ink() ERROR: CreateElementWithValue errCode=%u\n", err);
      rc = -1;
      break;
    }
  }
  DeleteNode(list);
  return rc;
}

// Works like the ink writer, with element 71 for an entry and tags 72 to 78 for its seven values.
// The order of the array has to match the one in GetUnitCost_Media.
int CCommonXmlPxd::CreateUnitCostFile_Media(const CCommonXmlPxdDataUnitCost& cost, PNODE root) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_UNITCOST_MEDIALIST, &err);
  if (!list) {
    Diag("CCommonXmlPxd::CreateUnitCostFile_Media() ERROR: SearchParentElement(XMLTAG_ID_UNITCOST_MEDIALIST)\n");
    return -1;
  }
  int rc = 0;
  for (const auto& media : cost.medias) {
    PNODE entry = AddChild(list, 71, "", 0, &err);
    bool ok = entry;
    const std::string* values[] = {&media.MediaTypeID, &media.MediaSizeID, &media.MediaSizeW, &media.MediaSizeL,
                                   &media.MediaNum,    &media.MediaCost,   &media.rsv};
    unsigned tag = 72;
    for (const std::string* v : values) {
      // The call uses the tag twice, to name the child and to give MediaTypeID, tag 72, a
      // different flag. That is why the tag is advanced at the end of the loop and not inside the
      // call.
      PNODE e = ok ? AddChild(entry, tag, *v, tag == 72 ? 1 : 0, &err) : nullptr;
      ok = ok && e;
      DeleteNode(e);
      ++tag;
    }
    DeleteNode(entry);
    if (!ok) {
      Diag("CCommonXmlPxd::CreateUnitCostFile_Media() ERROR: CreateElementWithValue errCode=%u\n", err);
      rc = -1;
      break;
    }
  }
  DeleteNode(list);
  return rc;
}

// The flag ok runs through the whole method: once it is false, no further child is created and the
// loops end, yet the nodes already held are still released on the way out.
int CCommonXmlPxd::CreateUnitCostFile_Extra(const CCommonXmlPxdDataUnitCost& cost, PNODE root) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_UNITCOST_EXTRALIST, &err);
  if (!list) {
    Diag("CCommonXmlPxd::CreateUnitCostFile_Extra() ERROR: SearchParentElement(XMLTAG_ID_UNITCOST_EXTRALIST)\n");
    return -1;
  }
  // The number belongs to the list and not to an entry, so it is added once as a direct child,
  // where GetUnitCost_Extra looks for it.
  PNODE hidden = AddChild(list, XMLTAG_ID_UNITCOST_EXTRAINDEX, std::to_string(cost.hiddenNumber), 0, &err);
  bool ok = hidden;
  DeleteNode(hidden);
  for (auto extra = cost.extras.begin(); ok && extra != cost.extras.end(); ++extra) {
    PNODE entry = AddChild(list, 80, "", 0, &err);
    ok = entry;
    PNODE e = ok ? AddChild(entry, 81, extra->ExtraID, 0, &err) : nullptr;
    ok = ok && e;
    DeleteNode(e);
    // One element is written per language: the pair "en" and "Glue" becomes an element with the
    // text Glue and the attribute lang="en".
    for (auto name = extra->names.begin(); ok && name != extra->names.end(); ++name) {
      e = AddChild(entry, XMLTAG_ID_UNITCOST_EXTRANAME, name->second, 1, &err);
      ok = e && m_FunctionsXmlPxd->SetAttribute(e, "lang", name->first.c_str()) == 0;
      DeleteNode(e);
    }
    e = ok ? AddChild(entry, 83, extra->ExtraCost, 0, &err) : nullptr;
    ok = ok && e;
    DeleteNode(e);
    e = ok ? AddChild(entry, 84, extra->ExtraCalc, 0, &err) : nullptr;
    ok = ok && e;
    DeleteNode(e);
    // Stands inside the loop and runs after a failure too, since each round holds its own entry
    // node.
    DeleteNode(entry);
  }
  DeleteNode(list);
  if (!ok) {
    Diag("CCommonXmlPxd::CreateUnitCostFile_Extra() ERROR: CreateElementWithValue errCode=%u\n", err);
    return -1;
  }
  return 0;
}

// Fills the template in memory and saves it under the printer's path. The caller's printerId is
// changed to its file name form as soon as the path is built, even if a later step fails.
int CCommonXmlPxd::CreateUnitCostFile(std::string& printerId, const std::string& folder,
                                      const CCommonXmlPxdDataUnitCost& cost) {
  if (!m_FunctionsXmlPxd) return -1;
  std::string path;
  if (!UnitCostPath(printerId, folder, &path)) return -1;
  PNODE root = OpenXml(kUnitCostTemplate, true);
  if (!root) {
    Diag("CCommonXmlPxd::CreateUnitCostFile() ERROR: OpenXml() PATH=%s\n", kUnitCostTemplate);
    return -1;
  }
  bool ok = true;
  // The chain stops at the first list that fails, because an incomplete document is not saved
  // anyway.
  if (CreateUnitCostFile_Ink(cost, root) != 0) {
    Diag("CCommonXmlPxd::CreateUnitCostFile() ERROR: CreateUnitCostFile_Ink()\n");
    ok = false;
  } else if (CreateUnitCostFile_Media(cost, root) != 0) {
    Diag("CCommonXmlPxd::CreateUnitCostFile() ERROR: CreateUnitCostFile_Media()\n");
    ok = false;
  } else if (CreateUnitCostFile_Extra(cost, root) != 0) {
    Diag("CCommonXmlPxd::CreateUnitCostFile() ERROR: CreateUnitCostFile_Extra()\n");
    ok = false;
  }
  DeleteNode(root);
  // Saved only when the three lists are complete, so a failure leaves an existing file of this
  // printer alone. Closing has to come after this, as the save works on the document that OpenXml
  // opened.
  ok = ok && SaveOwnDocument(path);
  CloseXml();
  return ok ? 0 : -1;
}

// ReadListEntries finds the list and hands its entries to the lambda. Complete inks are appended
// to cost.inks, which is not cleared first, so the caller should pass an empty record.
int CCommonXmlPxd::GetUnitCost_Ink(CCommonXmlPxdDataUnitCost& cost, PNODE root) {
  return ReadListEntries(root, XMLTAG_ID_UNITCOST_INKLIST, "Ink", [&](PNODE entry) {
    unsigned err = 0;
    CCommonXmlPxdDataUnitCostInk ink;
    // Values are taken from the entry's own children: a forward search would hand an entry that
    // lacks one the value of the next entry (another ink's price).
    if (!GetElementValueWithSearch(entry, 67, true, &ink.InkID, &err) ||
        !GetElementValueWithSearch(entry, 68, true, &ink.InkCost, &err) ||
        !GetElementValueWithSearch(entry, 69, true, &ink.rsv, &err))
      return false;
    cost.inks.push_back(ink);
    return true;
  });
}

int CCommonXmlPxd::GetUnitCost_Media(CCommonXmlPxdDataUnitCost& cost, PNODE root) {
  return ReadListEntries(root, XMLTAG_ID_UNITCOST_MEDIALIST, "Media", [&](PNODE entry) {
    unsigned err = 0;
    CCommonXmlPxdDataUnitCostMedia media;
    std::string* values[] = {&media.MediaTypeID, &media.MediaSizeID, &media.MediaSizeW, &media.MediaSizeL,
                             &media.MediaNum,    &media.MediaCost,   &media.rsv};
    // Tags 72 to 78 follow the order of the array above, the same one the writer uses. The entry
    // is added after the seventh value, so a partly read one does not reach cost.medias.
    unsigned tag = 72;
    for (std::string* v : values) {
      if (!GetElementValueWithSearch(entry, tag++, true, v, &err)) return false;
    }
    cost.medias.push_back(media);
    return true;
  });
}

int CCommonXmlPxd::GetUnitCost_Extra(CCommonXmlPxdDataUnitCost& cost, PNODE root) {
  auto readHidden = [&](PNODE list) {
    unsigned err = 0;
    std::string hidden;
    // A missing number does not fail the list; it is logged and the entries are still read.
    if (!GetElementValueWithSearch(list, XMLTAG_ID_UNITCOST_EXTRAINDEX, true, &hidden, &err)) {
      Diag("CCommonXmlPxd::GetUnitCost_Extra() ERROR: GetElementValueWithSearch(XMLTAG_ID_UNITCOST_EXTRAINDEX)\n");
      hidden.clear();  // read as "0"
    }
    cost.hiddenNumber = commonxmlpxd::ToInt(hidden);
  };
  return ReadListEntries(
      root, XMLTAG_ID_UNITCOST_EXTRALIST, "Extra",
      [&](PNODE entry) {
        unsigned err = 0;
        CCommonXmlPxdDataUnitCostExtra extra;
        // An entry without an id is passed over and reported as handled, while one that has an id
        // but lacks its cost or calc value is reported as failed.
        if (!GetElementValueWithSearch(entry, 81, true, &extra.ExtraID, &err)) return true;
        // The result is not tested, so an extra without names is still kept.
        ReadNames(entry, XMLTAG_ID_UNITCOST_EXTRANAME, &extra.names);
        if (!GetElementValueWithSearch(entry, 83, true, &extra.ExtraCost, &err) ||
            !GetElementValueWithSearch(entry, 84, true, &extra.ExtraCalc, &err))
          return false;
        cost.extras.push_back(extra);
        return true;
      },
      readHidden);
}

// Returns true once the file could be opened. A list that cannot be read is logged and does not
// change the result, so cost may be filled in part. As in CreateUnitCostFile, printerId is changed
// to its file name form.
bool CCommonXmlPxd::GetUnitCost(std::string& printerId, const std::string& folder, CCommonXmlPxdDataUnitCost& cost) {
  if (!m_FunctionsXmlPxd) return false;
  std::string path;
  if (!UnitCostPath(printerId, folder, &path)) return false;
  PNODE root = OpenXml(path, false);
  if (!root) {
    Diag("CCommonXmlPxd::GetUnitCost() ERROR: OpenXml() PATH=%s\n", path.c_str());
    return false;
  }
  // The three lists are read independently of each other: a failure in the inks does not keep the
  // medias and extras from being read.
  if (GetUnitCost_Ink(cost, root) != 0) Diag("CCommonXmlPxd::GetUnitCost() ERROR: GetUnitCostFile_Ink()\n");
  if (GetUnitCost_Media(cost, root) != 0) Diag("CCommonXmlPxd::GetUnitCost() ERROR: GetUnitCostFile_Media()\n");
  if (GetUnitCost_Extra(cost, root) != 0) Diag("CCommonXmlPxd::GetUnitCost() ERROR: GetUnitCostFile_Extra()\n");
  DeleteNode(root);
  CloseXml();
  return true;
}
