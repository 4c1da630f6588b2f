// CCommonXmlPxd: the printer-list file (the suite's own list and printer export files).
#include <new>
#include <vector>

#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"

using commonxmlpxd::Diag;

namespace {
// Converts between a linked chain or list of printer records and the printer-list XML.
// CreatePrinterListFile fills a template and saves it only when every printer could be written.
// GetPrinterList counts the printers, then walks them as siblings, turning each one's child
// elements into a chain that SetPrinterData copies into a record, after which ReadWholePort may
// read the port a second time. Writer and reader share the numeric tag ids and the Bonjour rule
// for the port, so a change to one side needs the same change on the other. GetListEntryElements,
// the stepping routine, also serves the printer capability lists.
constexpr const char* kPrinterListTemplate = "/xmls/PrinterListBase.xml";
constexpr const char* kBonjour = "bonjour";

// The next pointer has to be fetched before its record is deleted. A null head does nothing.
void FreeChain(CCommonPrinterInfo* head) {
  while (head) {
    CCommonPrinterInfo* next = head->GetNextPrinterInfo();
    delete head;
    head = next;
  }
}

// The port's text and attributes; a Bonjour port keeps its address in host_name.
void ApplyPort(const std::string& text, const std::list<uint32_t>& ids, const std::list<std::string>& names,
               const std::list<std::string>& values, CCommonPrinterInfo* record) {
  // Set for all port types first; for Bonjour it is replaced at the end.
  record->SetPortNumber(text);
  std::string hostName, portType;
  auto name = names.begin();
  auto value = values.begin();
  // The three lists are parallel and must be equally long. An attribute with an empty name is
  // skipped, but its value is still stepped over.
  for (auto id = ids.begin(); id != ids.end(); ++id, ++name, ++value) {
    if (name->empty()) continue;
    switch (*id) {
      case XMLTAG_ID_ATTR_TYPE:
        portType = *value;
        record->SetPortType(*value);
        break;
      case XMLTAG_ID_ATTR_LOCATION_ID:
        record->SetLocationId(static_cast<uint32_t>(commonxmlpxd::ToLong(*value)));
        break;
      case XMLTAG_ID_ATTR_NIC_INDEX:
        record->SetNicIndex(commonxmlpxd::ToInt(*value));
        break;
      case XMLTAG_ID_ATTR_TRACKING_NAME:
        record->SetTrackingName(*value);
        // Records that the attribute was present, even with an empty value. The writer checks this
        // flag to decide whether to put the attribute back.
        record->SetExistTrackingName(true);
        break;
      case XMLTAG_ID_ATTR_HOST_NAME:
        hostName = *value;
        break;
      default:
        break;
    }
  }
  // Decided after the loop because type and host_name can come in either order. A Bonjour port
  // without host_name ends with an empty port number.
  if (portType == kBonjour) record->SetPortNumber(hostName);
}
}  // namespace

bool CCommonXmlPxd::GetPrinterListFilePath(std::string* path) {
  return path && SettingWithFolder(XMLTAG_ID_SYSSETTING_PRINTERLISTPATH, MANAGEMENT_DATA_TYPE_4, path);
}

// Returns the number of printers written, or -1. An empty list still saves the bare template and
// returns 0; if the second of three printers fails, nothing is saved and the result is -1.
int CCommonXmlPxd::CreatePrinterListFile(const std::string& path, const std::list<CCommonPrinterInfo>& printers) {
  if (!m_FunctionsXmlPxd || path.empty()) return -1;
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  PNODE root = OpenXml(kPrinterListTemplate, true);
  if (!root) {
    Diag("CCommonXmlPxd::CreatePrinterListFile() ERROR: OpenXml() PATH=%s\n", kPrinterListTemplate);
    return -1;
  }
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_PRINTERLIST_LIST, &err);
  if (!list) {
    Diag("CCommonXmlPxd::CreatePrinterListFile() ERROR: SearchParentElement(bntinfo) errCode=%u\n", err);
    DeleteNode(root);
    CloseXml();
    return -1;
  }

  // Returns false so that a failure can be logged and passed on in one expression.
  auto fail = [&](const char* step) {
    Diag("CCommonXmlPxd::CreatePrinterListFile() ERROR:  %s\n", step);
    return false;
  };
  // One leaf element; false when it cannot be made.
  auto leaf = [&](PNODE parent, unsigned tag, const std::string& value, int flag, const char* step) {
    PNODE e = AddChild(parent, tag, value, flag, &err);
    if (!e) return fail(step);
    // Only the handle is released; the new element stays in the tree under its parent.
    DeleteNode(e);
    return true;
  };
  auto writePrinter = [&](const CCommonPrinterInfo& p) {
    PNODE printer = AddChild(list, XMLTAG_ID_PRINTERLIST_PRINTER, "", 0, &err);
    if (!printer) return fail("CreateElement <printer>");
    bool ok = true;
    // Names are written from slot 0 up to the first empty one. With "A", "" and "C" in the slots
    // only "A" reaches the file, so names have to be stored without gaps.
    for (int slot = 0; ok && slot < CCommonPrinterInfo::kNameSlots; ++slot) {
      std::string name, language;
      p.GetPrinterName(slot, &name);
      if (name.empty()) break;
      p.GetLanguage(slot, &language);
      PNODE e = AddChild(printer, XMLTAG_ID_PRINTERLIST_NAME, name, 1, &err);
      if (!e) {
        ok = fail("CreateElementWithValue <name>");
      } else if (f.SetAttribute(e, "lang", language.c_str()) != 0) {
        ok = fail("SetAttribute <name lang ATTR>");
      }
      DeleteNode(e);
    }
    std::string model, serial, mac, portType, portNumber, tracking;
    p.GetModelName(&model);
    p.GetSerialNumber(&serial);
    p.GetMacAddress(&mac);
    p.GetPortType(&portType);
    p.GetPortNumber(&portNumber);
    p.GetTrackingName(&tracking);
    bool bonjour = portType == kBonjour;
    // The short circuits stop at the first leaf that fails. The numbers are the ones
    // SetPrinterData switches on.
    ok = ok && leaf(printer, 38, model, 0, "CreateElementWithValue <model_name>") &&
         leaf(printer, 39, serial, 0, "CreateElementWithValue <serial_number>") &&
         leaf(printer, 40, mac, 0, "CreateElementWithValue <mac_address>");
    if (ok) {
      // A Bonjour port gets empty text, because its address goes into host_name further down.
      // ApplyPort turns this round when reading.
      PNODE port = AddChild(printer, XMLTAG_ID_PRINTERLIST_PORT, bonjour ? "" : portNumber, 0, &err);
      if (!port) {
        ok = fail("CreateElementWithValue <port>");
      } else if (f.SetAttribute(port, "type", portType.c_str()) != 0) {
        ok = fail("SetAttribute <port type ATTR>");
      } else if (f.SetAttribute(port, "location_id", std::to_string(p.GetLocationId()).c_str()) != 0) {
        ok = fail("SetAttribute <port location_id ATTR>");
      } else if (f.SetAttribute(port, "nic_index", std::to_string(p.GetNicIndex()).c_str()) != 0) {
        ok = fail("SetAttribute <port nic_index ATTR>");
      } else {
        // Results for tracking_name and host_name do not affect ok: the first is ignored and the
        // second only logged, so the printer still counts as written. The three attributes before
        // them are mandatory.
        if (p.GetExistTrackingName()) f.SetAttribute(port, "tracking_name", tracking.c_str());
        if (bonjour) {
          int rc = f.SetAttribute(port, "host_name", portNumber.c_str());
          if (rc != 0) CMLOG('e', rc, "CCommonXmlPxd::CreatePrinterListFile() ERROR: SetAttribute <port host_name ATTR>");
        }
      }
      DeleteNode(port);
    }
    std::string zeph, friendly, auth, additional, cycle, regist;
    p.GetZEPHServices(&zeph);
    p.GetFriendlyName(&friendly);
    p.GetAuthInfo(&auth);
    p.GetAdditionalInfo(&additional);
    p.GetPrinterCycleAcquisition(&cycle);
    p.GetRegist(&regist);
    ok = ok && leaf(printer, 42, zeph, 0, "CreateElementWithValue <support_zeph_service>") &&
         leaf(printer, 43, friendly, 0, "CreateElementWithValue <friendly_name>") &&
         leaf(printer, 44, auth, 0, "CreateElementWithValue <auth_info>") &&
         leaf(printer, 45, additional, 0, "CreateElementWithValue <additional_info>") &&
         leaf(printer, 46, std::to_string(p.GetPrinterTick()), 0, "CreateElementWithValue <cycle_time>") &&
         leaf(printer, 47, cycle, 0, "CreateElementWithValue <cycle_acquisition>") &&
         leaf(printer, 48, regist, 0, "CreateElementWithValue <regist_printer>");
    // Reached with or without an earlier failure, so the printer handle is released once on both
    // paths.
    DeleteNode(printer);
    return ok;
  };

  int written = 0;
  bool ok = true;
  for (const CCommonPrinterInfo& p : printers) {
    // Assigns and tests in one step, so ok still holds the failure after the break and blocks the
    // save.
    if (!(ok = writePrinter(p))) break;
    ++written;
  }
  DeleteNode(list);
  DeleteNode(root);
  ok = ok && SaveOwnDocument(path);
  CloseXml();
  return ok ? written : -1;
}

// Returns one entry node and its child elements. With first set, root is searched for the list and
// then for an entry; otherwise root is the previous entry and its next sibling is taken. The
// caller must delete the returned node and release the chain. Null means either an error or the
// end of the list, and err tells which.
PNODE CCommonXmlPxd::GetListEntryElements(PNODE root, bool first, COMMONXMLPXD_XMLTAG_ID listId,
                                          COMMONXMLPXD_XMLTAG_ID entryId, CCommonXmlPxdElementData** chain,
                                          unsigned* err) {
  if (!root || !chain || !err || !m_FunctionsXmlPxd) return nullptr;
  *chain = nullptr;
  PNODE entry = nullptr;
  if (first) {
    // The printer list and the capability lists are looked up with different search calls, chosen
    // by the list id.
    PNODE list = listId == XMLTAG_ID_PRINTERLIST_LIST ? SearchElement(root, listId, err)
                                                     : SearchParentElement(root, listId, err);
    if (!list) return nullptr;
    entry = SearchElement(list, entryId, err);
    DeleteNode(list);
  } else {
    entry = m_FunctionsXmlPxd->GetNextSibling(root, err);
    // Running out of siblings is the normal end of a walk, so the error is cleared: null with *err
    // at 0 means no more entries.
    if (!entry && *err == COMMONXMLPXD_ERR_NO_SIBLING) *err = 0;
  }
  if (!entry) return nullptr;
  // The entry is returned even if no child elements could be read, in which case *chain may be
  // null.
  GetElements(entry, chain, err);
  return entry;
}

PNODE CCommonXmlPxd::GetPrinterElements(PNODE root, bool first, CCommonXmlPxdElementData** chain, unsigned* err) {
  return GetListEntryElements(root, first, XMLTAG_ID_PRINTERLIST_LIST, XMLTAG_ID_PRINTERLIST_PRINTER, chain, err);
}

// Copies the elements it knows into the record and passes over the rest. Elements missing from the
// chain leave their fields as they were.
void CCommonXmlPxd::SetPrinterData(const CCommonXmlPxdElementData* chain, CCommonPrinterInfo* record) {
  if (!record) return;
  int slot = 0;
  for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) {
    const std::string text = d->valueList.empty() ? std::string() : d->valueList.front();
    switch (d->elementID) {
      case XMLTAG_ID_PRINTERLIST_NAME:
        // Name elements fill the slots in file order. Names beyond the last slot are dropped, and
        // the language is taken only if lang is the element's first attribute.
        if (slot < CCommonPrinterInfo::kNameSlots) {
          record->SetPrinterName(slot, text);
          if (!d->attrIDList.empty() && d->attrIDList.front() == XMLTAG_ID_ATTR_LANG &&
              !d->attrNameList.front().empty())
            record->SetLanguage(slot, d->attrValueList.front());
        }
        ++slot;
        break;
      case 38: record->SetModelName(text); break;
      case 39: record->SetSerialNumber(text); break;
      case 40: record->SetMacAddress(text); break;
      case 42: record->SetZEPHServices(text); break;
      case 43: record->SetFriendlyName(text); break;
      case 44: record->SetAuthInfo(text); break;
      case 45: record->SetAdditionalInfo(text); break;
      case 46: record->SetPrinterTick(commonxmlpxd::ToInt(text)); break;
      case 47: record->SetPrinterCycleAcquisition(text); break;
      case 48: record->SetRegist(text); break;
      case XMLTAG_ID_PRINTERLIST_PORT:
        ApplyPort(text, d->attrIDList, d->attrNameList, d->attrValueList, record);
        break;
      default:
        break;
    }
  }
}

// On success with printers, *head owns a chain of records that the caller has to delete. With zero
// printers the result is true but *head is not touched, and the same holds when the file or list
// cannot be opened, so set it to null beforehand.
bool CCommonXmlPxd::GetPrinterList(const std::string& path, CCommonPrinterInfo** head) {
  if (!head || !m_FunctionsXmlPxd) return false;
  void* doc = nullptr;
  PNODE root = OpenXml(path, &doc);
  if (!root) return false;
  unsigned err = 0;
  bool ok = false;
  PNODE list = SearchElement(root, XMLTAG_ID_PRINTERLIST_LIST, &err);
  // A missing list becomes -1, which skips both branches below and returns false; only a real
  // count of 0 is a success without records.
  long count = list ? GetElementNumber(list, "printer", &err) : -1;
  DeleteNode(list);
  if (count == 0) {
    ok = true;
  } else if (count > 0) {
    CCommonPrinterInfo* first = nullptr;
    CCommonPrinterInfo* current = nullptr;
    PNODE printer = nullptr;
    ok = true;
    for (long i = 0; ok && i < count; ++i) {
      auto* record = new (std::nothrow) CCommonPrinterInfo;
      if (!record) {
        ok = false;
        break;
      }
      // The record is linked before it is filled, so that FreeChain also reaches it if reading
      // this printer fails.
      if (current) {
        current->SetNextPrinterInfo(record);
      } else {
        first = record;
      }
      current = record;
      CCommonXmlPxdElementData* chain = nullptr;
      // The next node must be fetched before the old one is deleted, since the sibling step starts
      // from it. For three printers the calls start from root, then from printer 0, then from
      // printer 1.
      PNODE next = GetPrinterElements(i == 0 ? root : printer, i == 0, &chain, &err);
      DeleteNode(printer);
      printer = next;
      if (!printer) {
        ok = false;
      } else {
        SetPrinterData(chain, record);
        // Has to follow SetPrinterData, because it replaces the port values set there.
        ReadWholePort(printer, record);
      }
      releaseElementData(chain);
    }
    DeleteNode(printer);
    if (ok) {
      *head = first;
    } else {
      // One unreadable printer discards the whole result; a partial chain is not handed out.
      FreeChain(first);
      *head = nullptr;
    }
  }
  DeleteNode(root);
  CloseXml(doc);
  return ok;
}

// The element reader takes four attributes; a Bonjour port with a tracking name carries five, so
// the port of a printer read from the file is read whole.
void CCommonXmlPxd::ReadWholePort(PNODE printer, CCommonPrinterInfo* record) {
  unsigned err = 0;
  PNODE port = SearchParentElement(printer, XMLTAG_ID_PRINTERLIST_PORT, &err);
  if (!port) return;
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  unsigned long stored = 0;
  // With no buffer this call is used just to learn the number of attributes.
  unsigned long total = f.GetAttributes(port, nullptr, 0, &stored, &err);
  std::string text;
  // With four or fewer, SetPrinterData already had them all. With type, location_id, nic_index,
  // tracking_name and host_name there are five; if host_name is the one left out, a Bonjour record
  // has an empty port number until this second pass.
  if (err == 0 && total > 4 && ReadText(f.GetElementText, port, &text, &err)) {
    std::vector<PNODE> handles(total, nullptr);
    f.GetAttributes(port, handles.data(), handles.size(), &stored, &err);
    std::list<uint32_t> ids;
    std::list<std::string> names, values;
    bool ok = err == 0;
    // After a failed read the loop goes on without reading, because each stored attribute handle
    // still has to be deleted.
    for (unsigned long i = 0; i < stored; ++i) {
      std::string name, value;
      if (ok && ReadText(f.GetAttributeName, handles[i], &name, &err) &&
          ReadText(f.GetAttributeValue, handles[i], &value, &err)) {
        ids.push_back(GetAttributeID(name));
        names.push_back(name);
        values.push_back(value);
      } else {
        ok = false;
      }
      DeleteNode(handles[i]);
    }
    // Applied only when all attributes were read; otherwise the record keeps what SetPrinterData
    // stored.
    if (ok) ApplyPort(text, ids, names, values, record);
  }
  DeleteNode(port);
}
