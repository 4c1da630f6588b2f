// CCommonXmlPxd: the per-printer capability files.
#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"
#include "PrinterIdFileName.h"

using commonxmlpxd::Diag;

namespace {
// Writes and reads one capability file per printer, covering inks, media types, media sizes and
// the setting for unknown job logs. Both directions start in PrinterCapsPath, which turns the
// printer id into a file name and also hands that name back to the caller. Writing fills a
// template held by the object, list by list, and saves it only when every part succeeded. Reading
// is tolerant: a list that fails is logged and the rest is still read. The numeric tag ids used by
// the writers must stay the same as those in the matching readers.
constexpr const char* kPrinterCapsTemplate = "/xmls/PrinterCapsBase.xml";

// Builds the full path and rewrites printerId to its file name form. With base "/data" and file
// name "p1" the path is "/data/PrinterCaps/p1"; no extension is added.
bool PrinterCapsPath(std::string& printerId, std::string* path) {
  std::string fileName;
  if (!PrinterIdToFileName(printerId, &fileName)) {
    CMLOG('e', 0, "illegal printer id.");
    return false;
  }
  // This happens before the folder lookup, so printerId is already changed if that lookup fails,
  // while *path is still untouched.
  printerId = fileName;
  std::string base;
  if (!CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_5, &base)) return false;
  *path = base + "/PrinterCaps/" + fileName;
  return true;
}
}  // namespace

// Adds one entry per ink below the template's ink list. No inks at all is a success that adds
// nothing; the first failed child ends the loop and gives -1.
int CCommonXmlPxd::CreatePrinterCapsFile_Ink(const CCommonXmlPxdDataPrinterCaps& caps, PNODE root) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_PRINTERCAPS_INKLIST, &err);
  if (!list) return -1;
  bool ok = true;
  for (auto ink = caps.inks.begin(); ok && ink != caps.inks.end(); ++ink) {
    PNODE entry = AddChild(list, XMLTAG_ID_PRINTERCAPS_INK, "", 0, &err);
    ok = entry;
    const std::string* values[] = {&ink->InkID, &ink->InkColor, &ink->InkTank};
    // The tags are consecutive, so the order of values decides the meaning: 52 gets InkID, 53
    // InkColor and 54 InkTank. Reordering the array would swap the elements in the file, and
    // GetPrinterCaps_Ink reads 52 and 54 by number.
    unsigned tag = 52;
    for (const std::string* v : values) {
      // After a failure no further child is created, but the loop runs on to its end and the entry
      // handle is still released below.
      PNODE e = ok ? AddChild(entry, tag++, *v, 0, &err) : nullptr;
      ok = ok && e;
      DeleteNode(e);
    }
    DeleteNode(entry);
  }
  DeleteNode(list);
  return ok ? 0 : -1;
}

// Each media type becomes an entry with one id element and one name element per language.
int CCommonXmlPxd::CreatePrinterCapsFile_MediaTypeList(const CCommonXmlPxdDataPrinterCaps& caps, PNODE root) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_PRINTERCAPS_MEDIATYPELIST, &err);
  if (!list) return -1;
  bool ok = true;
  for (auto type = caps.mediaTypes.begin(); ok && type != caps.mediaTypes.end(); ++type) {
    PNODE entry = AddChild(list, XMLTAG_ID_PRINTERCAPS_MEDIATYPE, "", 0, &err);
    ok = entry;
    PNODE e = ok ? AddChild(entry, 57, type->MediaTypeID, 0, &err) : nullptr;
    ok = ok && e;
    DeleteNode(e);
    // In names, first is the language and second the text. The text becomes the element's value
    // and the language its lang attribute; a name whose attribute cannot be set counts as failed.
    for (auto name = type->names.begin(); ok && name != type->names.end(); ++name) {
      e = AddChild(entry, XMLTAG_ID_PRINTERCAPS_MEDIATYPENAME, name->second, 1, &err);
      ok = e && m_FunctionsXmlPxd->SetAttribute(e, "lang", name->first.c_str()) == 0;
      DeleteNode(e);
    }
    DeleteNode(entry);
  }
  DeleteNode(list);
  return ok ? 0 : -1;
}

// Unlike a media type, a size has a single name without a language, so both children are plain
// elements.
int CCommonXmlPxd::CreatePrinterCapsFile_MediaSizeList(const CCommonXmlPxdDataPrinterCaps& caps, PNODE root) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_PRINTERCAPS_MEDIASIZELIST, &err);
  if (!list) return -1;
  bool ok = true;
  for (auto size = caps.mediaSizes.begin(); ok && size != caps.mediaSizes.end(); ++size) {
    PNODE entry = AddChild(list, XMLTAG_ID_PRINTERCAPS_MEDIASIZE, "", 0, &err);
    ok = entry;
    PNODE e = ok ? AddChild(entry, 61, size->MediaSizeID, 0, &err) : nullptr;
    ok = ok && e;
    DeleteNode(e);
    e = ok ? AddChild(entry, XMLTAG_ID_PRINTERCAPS_MEDIASIZENAME, size->MediaSizeName, 0, &err) : nullptr;
    ok = ok && e;
    DeleteNode(e);
    DeleteNode(entry);
  }
  DeleteNode(list);
  return ok ? 0 : -1;
}

// Returns 0 after a successful save and -1 otherwise. printerId is in and out: it comes back as
// the file name form even when a later step fails.
int CCommonXmlPxd::CreatePrinterCapsFile(std::string& printerId, const CCommonXmlPxdDataPrinterCaps& caps) {
  if (!m_FunctionsXmlPxd) return -1;
  std::string path;
  if (!PrinterCapsPath(printerId, &path)) return -1;
  PNODE root = OpenXml(kPrinterCapsTemplate, true);
  if (!root) {
    Diag("CCommonXmlPxd::CreatePrinterCapsFile() ERROR: OpenXml() PATH=%s\n", kPrinterCapsTemplate);
    return -1;
  }
  bool ok = true;
  // The chain stops at the first part that fails, and ok then keeps the incomplete document from
  // being saved.
  if (CreatePrinterCapsFile_Ink(caps, root) != 0) {
    Diag("CCommonXmlPxd::CreatePrinterCapsFile() ERROR: CreatePrinterCapsFile_Ink()\n");
    ok = false;
  } else if (CreatePrinterCapsFile_MediaTypeList(caps, root) != 0) {
    Diag("CCommonXmlPxd::CreatePrinterCapsFile() ERROR: CreatePrinterCapsFile_MediaTypeList()\n");
    ok = false;
  } else if (CreatePrinterCapsFile_MediaSizeList(caps, root) != 0) {
    Diag("CCommonXmlPxd::CreatePrinterCapsFile() ERROR: CreatePrinterCapsFile_MediaSizeList()\n");
    ok = false;
  } else {
    unsigned err = 0;
    // This element is not created here; the template has to contain it, otherwise the whole write
    // fails. When it is missing, the logged code is the one from the search.
    PNODE disp = SearchParentElement(root, XMLTAG_ID_PRINTERCAPS_DISPUNKNOWNJOBLOG, &err);
    unsigned rc = disp ? m_FunctionsXmlPxd->SetElementValue(disp, caps.DispUnknownJoblog.c_str(), 0) : err;
    if (!disp || rc != 0) {
      Diag("CCommonXmlPxd::CreatePrinterCapsFile() ERROR: SetElementValue() out_errCode = %u\n", rc);
      ok = false;
    }
    DeleteNode(disp);
  }
  DeleteNode(root);
  ok = ok && SaveOwnDocument(path);
  CloseXml();
  return ok ? 0 : -1;
}

// The lambda handles one ink entry for ReadListEntries and returns whether it was usable. Id and
// tank are required, while a missing colour leaves InkColor empty as long as the entry has some
// child elements.
int CCommonXmlPxd::GetPrinterCaps_Ink(CCommonXmlPxdDataPrinterCaps& caps, PNODE root) {
  return ReadListEntries(root, XMLTAG_ID_PRINTERCAPS_INKLIST, "Ink", [&](PNODE entry) {
    unsigned err = 0;
    CCommonXmlPxdDataInk ink;
    if (!GetElementValueWithSearch(entry, 52, false, &ink.InkID, &err) ||
        !GetElementValueWithSearch(entry, 54, false, &ink.InkTank, &err))
      return false;
    CCommonXmlPxdElementData* chain = nullptr;
    GetElements(entry, &chain, &err);
    // Of several InkColor children the last one counts.
    for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) {
      if (d->elementID == XMLTAG_ID_PRINTERCAPS_INKCOLOR) ink.InkColor = d->valueList.front();
    }
    // Taken before the release, because the chain must not be looked at afterwards.
    bool read = chain != nullptr;
    releaseElementData(chain);
    if (read) caps.inks.push_back(ink);
    return read;
  });
}

// A type is appended only after both its id and its names were read, so mediaTypes gets no
// half-filled entries.
int CCommonXmlPxd::GetPrinterCaps_MediaTypeList(CCommonXmlPxdDataPrinterCaps& caps, PNODE root) {
  return ReadListEntries(root, XMLTAG_ID_PRINTERCAPS_MEDIATYPELIST, "MediaType", [&](PNODE entry) {
    unsigned err = 0;
    CCommonXmlPxdDataMediaType type;
    if (!GetElementValueWithSearch(entry, 57, false, &type.MediaTypeID, &err) ||
        !ReadNames(entry, XMLTAG_ID_PRINTERCAPS_MEDIATYPENAME, &type.names))
      return false;
    caps.mediaTypes.push_back(type);
    return true;
  });
}

// Here the name is required: an entry without a MediaSizeName element is not appended. If there
// are several, the last one wins.
int CCommonXmlPxd::GetPrinterCaps_MediaSizeList(CCommonXmlPxdDataPrinterCaps& caps, PNODE root) {
  return ReadListEntries(root, XMLTAG_ID_PRINTERCAPS_MEDIASIZELIST, "MediaSize", [&](PNODE entry) {
    unsigned err = 0;
    CCommonXmlPxdDataMediaSize size;
    if (!GetElementValueWithSearch(entry, 61, false, &size.MediaSizeID, &err)) return false;
    CCommonXmlPxdElementData* chain = nullptr;
    GetElements(entry, &chain, &err);
    bool found = false;
    for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) {
      if (d->elementID == XMLTAG_ID_PRINTERCAPS_MEDIASIZENAME) {
        size.MediaSizeName = d->valueList.front();
        found = true;
      }
    }
    releaseElementData(chain);
    if (found) caps.mediaSizes.push_back(size);
    return found;
  });
}

// Returns true once the file is open, even if parts of it could not be read. The lists are
// appended to, so pass a fresh caps object to avoid mixing two printers.
bool CCommonXmlPxd::GetPrinterCaps(std::string& printerId, CCommonXmlPxdDataPrinterCaps& caps) {
  if (!m_FunctionsXmlPxd) return false;
  std::string path;
  if (!PrinterCapsPath(printerId, &path)) return false;
  PNODE root = OpenXml(path, false);
  if (!root) {
    Diag("CCommonXmlPxd::GetPrinterCaps() ERROR: OpenXml() PATH=%s\n", path.c_str());
    return false;
  }
  if (GetPrinterCaps_Ink(caps, root) != 0) Diag("CCommonXmlPxd::GetPrinterCaps() ERROR: GetPrinterCaps_Ink()\n");
  if (GetPrinterCaps_MediaTypeList(caps, root) != 0)
    Diag("CCommonXmlPxd::GetPrinterCaps() ERROR: GetPrinterCaps_MediaTypeList()\n");
  if (GetPrinterCaps_MediaSizeList(caps, root) != 0)
    Diag("CCommonXmlPxd::GetPrinterCaps() ERROR: GetPrinterCaps_MediaSizeList()\n");
  unsigned err = 0;
  std::string disp;
  // Read into a local string first, so that caps keeps its earlier value when the element is
  // missing.
  if (GetElementValueWithSearch(root, XMLTAG_ID_PRINTERCAPS_DISPUNKNOWNJOBLOG, true, &disp, &err)) {
    caps.DispUnknownJoblog = disp;
  } else {
    Diag("CCommonXmlPxd::GetPrinterCaps() ERROR: GetElementValueWithSearch(XMLTAG_ID_PRINTERCAPS_DISPUNKNOWNJOBLOG)\n");
  }
  DeleteNode(root);
  CloseXml();
  return true;
}

// Steps through one list, an entry per call. The first call takes the document root and finds the
// list from the entry id, for example MEDIATYPELIST for MEDIATYPE. Later calls pass first as false
// and the previously returned entry as root.
PNODE CCommonXmlPxd::GetPrinterCapsElements(PNODE root, bool first, COMMONXMLPXD_XMLTAG_ID id,
                                            CCommonXmlPxdElementData** chain, unsigned* err) {
  // The list id is 0 because moving to the next sibling needs no list; the entry id is not checked
  // on this path.
  if (!first) return GetListEntryElements(root, false, 0, id, chain, err);
  COMMONXMLPXD_XMLTAG_ID list = 0;
  switch (id) {
    case XMLTAG_ID_PRINTERCAPS_INK: list = XMLTAG_ID_PRINTERCAPS_INKLIST; break;
    case XMLTAG_ID_PRINTERCAPS_MEDIATYPE: list = XMLTAG_ID_PRINTERCAPS_MEDIATYPELIST; break;
    case XMLTAG_ID_PRINTERCAPS_MEDIASIZE: list = XMLTAG_ID_PRINTERCAPS_MEDIASIZELIST; break;
    default:
      // An unknown entry id is reported before the shared reader runs, so *chain is not reset in
      // this case.
      if (err) *err = COMMONXMLPXD_ERR_UNKNOWN_TAG;
      return nullptr;
  }
  return GetListEntryElements(root, true, list, id, chain, err);
}
