// CCommonXmlPxd: the one class through which the suite's processes read and write their XML
// files. It binds the parser plug-in molvinxmlpxd and addresses elements and attributes by tag id.
// An object is used by one thread at a time and is, as a rule, short-lived.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BntMessageTypes.h"
#include "CBntCommandValue.h"
#include "CCommonPrinterInfo.h"
#include "CCommonXmlPxdDataPrinterCaps.h"
#include "CCommonXmlPxdDataUnitCost.h"
#include "CCommonXmlPxdDataUserSettings.h"
#include "CCommonXmlPxdElementData.h"
#include "COMMONXMLPXD_SCHEDULED_EXPORT_LOG.h"
#include "COMMONXMLPXD_SCHEDULE_SETTING.h"
#include "MacUtility.h"
#include "XmlPxdInterface.h"

using COMMONXMLPXD_XMLTAG_ID = uint32_t;
using PNODE = void*;

// Tag ids the code names; the whole table is built by CreateMapSystemCommonSettingTags.
enum : COMMONXMLPXD_XMLTAG_ID {
  XMLTAG_ID_SYSSETTING_ROOT = 1,
  XMLTAG_ID_SYSSETTING_PRINTERLISTPATH = 16,
  XMLTAG_ID_SYSSETTING_JOBLOGDBSETTINGPATH = 18,
  XMLTAG_ID_SYSSETTING_GETERRJOBLOGPATH = 21,
  XMLTAG_ID_SYSSETTING_DETCHPIPE = 25,  // no element: the fetch helper's fixed FIFO
  XMLTAG_ID_SYSSETTING_GETERRJOBLOGLEVEL = 30,
  XMLTAG_ID_SYSSETTING_SCHEDULESETTINGPATH = 31,
  XMLTAG_ID_SYSSETTING_SCHEDULEDEXPORTLOGPATH = 32,
  XMLTAG_ID_PRINTERLIST_LIST = 35,
  XMLTAG_ID_PRINTERLIST_PRINTER = 36,
  XMLTAG_ID_PRINTERLIST_NAME = 37,
  XMLTAG_ID_PRINTERLIST_PORT = 41,
  XMLTAG_ID_PRINTERCAPS_INKLIST = 50,
  XMLTAG_ID_PRINTERCAPS_INK = 51,
  XMLTAG_ID_PRINTERCAPS_INKCOLOR = 53,
  XMLTAG_ID_PRINTERCAPS_MEDIATYPELIST = 55,
  XMLTAG_ID_PRINTERCAPS_MEDIATYPE = 56,
  XMLTAG_ID_PRINTERCAPS_MEDIATYPENAME = 58,
  XMLTAG_ID_PRINTERCAPS_MEDIASIZELIST = 59,
  XMLTAG_ID_PRINTERCAPS_MEDIASIZE = 60,
  XMLTAG_ID_PRINTERCAPS_MEDIASIZENAME = 62,
  XMLTAG_ID_PRINTERCAPS_DISPUNKNOWNJOBLOG = 63,
  XMLTAG_ID_UNITCOST_INKLIST = 65,
  XMLTAG_ID_UNITCOST_MEDIALIST = 70,
  XMLTAG_ID_UNITCOST_EXTRALIST = 79,
  XMLTAG_ID_UNITCOST_EXTRANAME = 82,
  XMLTAG_ID_UNITCOST_EXTRAINDEX = 85,
  XMLTAG_ID_USRSETTING_JOBCOSTLISTSETTING = 98,
  XMLTAG_ID_USRSETTING_FILTERCONDITION = 101,
  XMLTAG_ID_USRSETTING_PRINTERLIST = 102,
  XMLTAG_ID_USRSETTING_PRINTER = 103,
  XMLTAG_ID_USRSETTING_SPANLIST = 104,
  XMLTAG_ID_USRSETTING_OTHERLIST = 106,
  XMLTAG_ID_DBSETTING_PATH = 109,
  XMLTAG_ID_DBSETTING_VOLUME = 110,
  XMLTAG_ID_BNTCMD_ROOT = 126,
  XMLTAG_ID_BNTCMD_MESSAGETYPE = 127,
  XMLTAG_ID_BNTCMD_MESSAGEPRIORITY = 128,
  XMLTAG_ID_BNTCMD_ISREPLY = 129,
  XMLTAG_ID_BNTCMD_PROCESSID = 130,
  XMLTAG_ID_BNTCMD_PRINTERID = 131,
  XMLTAG_ID_BNTCMD_IFTYPE = 132,
  XMLTAG_ID_BNTCMD_ADDRESS = 133,
  XMLTAG_ID_BNTCMD_PASSWORD = 134,
  XMLTAG_ID_BNTCMD_LOCATIONID = 135,
  XMLTAG_ID_BNTCMD_NICINDEX = 136,
  XMLTAG_ID_BNTCMD_USBRETRYCOUNT = 137,
  XMLTAG_ID_BNTCMD_USBRETRYINTERVAL = 138,
  XMLTAG_ID_BNTCMD_COMMURETRYCOUNT = 139,
  XMLTAG_ID_BNTCMD_COMMURETRYINTERVAL = 140,
  XMLTAG_ID_BNTCMD_EVENTNAME = 141,
  XMLTAG_ID_BNTACK_ROOT = 142,
  XMLTAG_ID_BNTACK_RET = 143,
  XMLTAG_ID_BNTACK_PARAM = 144,
  XMLTAG_ID_BNTRES_ROOT = 145,
  XMLTAG_ID_BNTRES_PRINTERID = 146,
  XMLTAG_ID_BNTRES_RESULT = 147,
  XMLTAG_ID_BNTRES_LAST = 148,
  XMLTAG_ID_BNTRES_IPCHANGED = 149,
  XMLTAG_ID_DETCHRES_ROOT = 168,
  XMLTAG_ID_SCHEDULESETTING_ROOT = 170,
  XMLTAG_ID_SCHEDULEDEXPORTLOG_ROOT = 178,
  XMLTAG_ID_SCHEDULEDEXPORTLOG_LOG = 179,
  XMLTAG_ID_ATTR_TOP = 188,
  XMLTAG_ID_ATTR_VERSION = 189,
  XMLTAG_ID_ATTR_LANG = 190,
  XMLTAG_ID_ATTR_TYPE = 191,
  XMLTAG_ID_ATTR_ID = 193,
  XMLTAG_ID_ATTR_NAME = 194,
  XMLTAG_ID_ATTR_FROM = 196,
  XMLTAG_ID_ATTR_SELECT = 198,
  XMLTAG_ID_ATTR_LOCATION_ID = 199,
  XMLTAG_ID_ATTR_NIC_INDEX = 200,
  XMLTAG_ID_ATTR_TRACKING_NAME = 201,
  XMLTAG_ID_ATTR_HOST_NAME = 202,
  XMLTAG_ID_LAST = 202,
  XMLTAG_ID_SEARCH_BY_NAME = 204,  // GetNextNode: take the node's id from its name
};

// Error codes of the access operations besides the parser's own.
enum : unsigned {
  COMMONXMLPXD_ERR_NONE = 0,
  COMMONXMLPXD_ERR_NO_SIBLING = 1,
  COMMONXMLPXD_ERR_UNKNOWN_TAG = 2,
  COMMONXMLPXD_ERR_NOT_SELECTED = 4,
};

// The parser's exports, one slot each, in this order; slots not bound stay null.
struct XMLPXD_FUNCLIST {
  XMLPXD_CreateDocByBin CreateDocByBin;
  XMLPXD_CreateDocByFile CreateDocByFile;
  XMLPXD_CreateNewDoc CreateNewDoc;
  XMLPXD_DeleteDoc DeleteDoc;
  XMLPXD_GetXMLandAppDataBin GetXMLandAppDataBin;
  XMLPXD_Save Save;
  XMLPXD_GetAppData GetAppData;
  XMLPXD_SetAppData SetAppData;
  XMLPXD_DeleteNode DeleteNode;
  XMLPXD_GetDocumentElement GetDocumentElement;
  XMLPXD_CreateElement CreateElement;
  XMLPXD_CreateElementWithValue CreateElementWithValue;
  XMLPXD_GetElementsByElementName GetElementsByElementName;
  XMLPXD_GetAllChildElements GetAllChildElements;
  XMLPXD_GetFirstChild GetFirstChild;
  XMLPXD_GetNextSibling GetNextSibling;
  XMLPXD_GetParentNode GetParentNode;
  XMLPXD_CloneElement CloneElement;
  XMLPXD_GetElementName GetElementName;
  XMLPXD_AppendChild AppendChild;
  XMLPXD_RemoveElement RemoveElement;
  XMLPXD_ReplaceChild ReplaceChild;
  XMLPXD_SetElementValue SetElementValue;
  XMLPXD_GetElementValue GetElementValue;
  XMLPXD_GetElementText GetElementText;
  XMLPXD_GetAttributes GetAttributes;
  XMLPXD_GetAttributeName GetAttributeName;
  XMLPXD_GetAttributeValue GetAttributeValue;
  XMLPXD_PutAttributeValue PutAttributeValue;
  XMLPXD_RemoveAttribute RemoveAttribute;
  XMLPXD_SetAttribute SetAttribute;
  XMLPXD_SelectNodes SelectNodes;
  XMLPXD_SelectNodesInElement SelectNodesInElement;
};
static_assert(sizeof(XMLPXD_FUNCLIST) == 33 * sizeof(void*), "one slot per parser export");

class CCommonXmlPxd {
 public:
  CCommonXmlPxd();
  // Virtual because callers delete through a base pointer (tests and the core derive from it).
  virtual ~CCommonXmlPxd();
  CCommonXmlPxd(const CCommonXmlPxd&) = delete;
  CCommonXmlPxd& operator=(const CCommonXmlPxd&) = delete;

  // ---- life cycle ----
  bool InitializeXmlPxd(const std::string& systemSettingPath, const std::string& installPath,
                        const std::string& xmlParserPath, bool underInstallPath);
  bool LoadAPIsXmlPxd();
  void FinishXmlPxd();
  virtual std::string getBNTCmdBase();

  // ---- documents ----
  // The caller releases the root with DeleteNode and closes with CloseXml().
  virtual PNODE OpenXml(const std::string& name, bool fromResources);
  // A separate document; the caller releases the root and closes it with CloseXml(document).
  PNODE OpenXml(const std::string& path, void** document);
  void CloseXml();
  void CloseXml(void* document);
  void DeleteNode(PNODE handle);

  // ---- tag ids ----
  COMMONXMLPXD_XMLTAG_ID GetElementID(const std::string& name, bool second = false) const;
  COMMONXMLPXD_XMLTAG_ID GetAttributeID(const std::string& name) const;
  int hasAttribute(COMMONXMLPXD_XMLTAG_ID id) const;
  void CreateMapSystemCommonSettingTags();
  void CreateMapCommandKeys();

  // ---- walking and searching (every handle returned is the caller's to release) ----
  PNODE GetNextNode(PNODE node, COMMONXMLPXD_XMLTAG_ID id, unsigned* err);
  PNODE SearchElement(PNODE node, COMMONXMLPXD_XMLTAG_ID id, unsigned* err);
  PNODE SearchParentElement(PNODE node, COMMONXMLPXD_XMLTAG_ID id, unsigned* err);
  // Releases `node` when it moves on.
  PNODE GetNextNode(PNODE node, const std::string& name);
  long GetElementNumber(PNODE node, const std::string& name, unsigned* err);

  // ---- element data ----
  bool GetElementData(PNODE node, CCommonXmlPxdElementData* data, unsigned* err);
  PNODE GetElements(PNODE node, CCommonXmlPxdElementData** chain, unsigned* err);
  bool GetElementValueWithSearch(PNODE node, COMMONXMLPXD_XMLTAG_ID id, bool fromChildren, std::string* value,
                                 unsigned* err);
  void releaseElementData(CCommonXmlPxdElementData* chain);
  static void strReplace(std::string* text, const std::string& search, const std::string& replacement);

  // ---- system settings file ----
  bool GetElementValueSysCommSettingFile(unsigned tag, std::string* value);
  virtual bool GetSystemSettingFileFullPath(std::string* path);
  bool GetServiceName(std::string* value);
  bool GetBaseTick(std::string* value);
  bool GetErrLogLevel(std::string* value);
  bool GetBNTPipeName(std::string* inPath, std::string* outPath, bool applicationPair);
  bool GetDetchPipeName(std::string* path);
  bool GetDBSettingFilePath(std::string* path);
  bool GetErrLogFilePath(std::string* path);
  bool GetScheduledExportSettingFilePath(std::string* path);
  bool GetScheduledExportLogFilePath(std::string* path);
  bool GetRetryData(int* usbRetryCount, int* usbRetryInterval, int* commuRetryCount, int* commuRetryInterval,
                    int* checkCmsInterval, int* checkJobLogErrInterval, int* cancelInterval, int* searchTimeOut,
                    int* searchTtl);
  bool SetElementBySettingValue(PNODE root, unsigned tag, const std::string& value);
  bool SetElementBySysComSettingValue(PNODE root, unsigned elementTag, unsigned settingTag);

  // ---- printer list ----
  bool GetPrinterListFilePath(std::string* path);
  int CreatePrinterListFile(const std::string& path, const std::list<CCommonPrinterInfo>& printers);
  bool GetPrinterList(const std::string& path, CCommonPrinterInfo** head);
  PNODE GetPrinterElements(PNODE root, bool first, CCommonXmlPxdElementData** chain, unsigned* err);
  void SetPrinterData(const CCommonXmlPxdElementData* chain, CCommonPrinterInfo* record);
  void ReadWholePort(PNODE printer, CCommonPrinterInfo* record);

  // ---- unit-cost files ----
  int CreateUnitCostFile(std::string& printerId, const std::string& folder, const CCommonXmlPxdDataUnitCost& cost);
  bool GetUnitCost(std::string& printerId, const std::string& folder, CCommonXmlPxdDataUnitCost& cost);
  int CreateUnitCostFile_Ink(const CCommonXmlPxdDataUnitCost& cost, PNODE root);
  int CreateUnitCostFile_Media(const CCommonXmlPxdDataUnitCost& cost, PNODE root);
  int CreateUnitCostFile_Extra(const CCommonXmlPxdDataUnitCost& cost, PNODE root);
  int GetUnitCost_Ink(CCommonXmlPxdDataUnitCost& cost, PNODE root);
  int GetUnitCost_Media(CCommonXmlPxdDataUnitCost& cost, PNODE root);
  int GetUnitCost_Extra(CCommonXmlPxdDataUnitCost& cost, PNODE root);

  // ---- printer-capability files ----
  int CreatePrinterCapsFile(std::string& printerId, const CCommonXmlPxdDataPrinterCaps& caps);
  bool GetPrinterCaps(std::string& printerId, CCommonXmlPxdDataPrinterCaps& caps);
  int CreatePrinterCapsFile_Ink(const CCommonXmlPxdDataPrinterCaps& caps, PNODE root);
  int CreatePrinterCapsFile_MediaTypeList(const CCommonXmlPxdDataPrinterCaps& caps, PNODE root);
  int CreatePrinterCapsFile_MediaSizeList(const CCommonXmlPxdDataPrinterCaps& caps, PNODE root);
  int GetPrinterCaps_Ink(CCommonXmlPxdDataPrinterCaps& caps, PNODE root);
  int GetPrinterCaps_MediaTypeList(CCommonXmlPxdDataPrinterCaps& caps, PNODE root);
  int GetPrinterCaps_MediaSizeList(CCommonXmlPxdDataPrinterCaps& caps, PNODE root);
  PNODE GetPrinterCapsElements(PNODE root, bool first, COMMONXMLPXD_XMLTAG_ID id, CCommonXmlPxdElementData** chain,
                               unsigned* err);

  // ---- database setting file and user settings ----
  int CreateDBSettingFile(const std::string& path, const std::string& databaseFolder, const std::string& volume);
  bool GetDBSetting(const std::string& path, std::string* databaseFolder, std::string* volume);
  bool GetElementValueDBSettingFile(COMMONXMLPXD_XMLTAG_ID id, std::string* value);
  bool SetElementByDBSettingValue(PNODE node, COMMONXMLPXD_XMLTAG_ID elementId, COMMONXMLPXD_XMLTAG_ID dbSettingId);
  bool GetUserSetting(CCommonXmlPxdDataUserSettings& settings);
  int GetUserSetting_Scales(CCommonXmlPxdDataUserSettings& settings, PNODE root);
  int GetUserSetting_JobCostList(CCommonXmlPxdDataUserSettings& settings, PNODE root);
  int GetUserSetting_FilterConditon(CCommonXmlPxdDataUserSettings& settings, PNODE root);
  int GetUserSetting_FC_PrinterList(CCommonXmlPxdDataUserSettings& settings, PNODE filter);
  int GetUserSetting_FC_SpanList(CCommonXmlPxdDataUserSettings& settings, PNODE filter);
  int GetUserSetting_FC_OtherList(CCommonXmlPxdDataUserSettings& settings, PNODE filter);

  // ---- background-task messages (each builder: the text length, or -1) ----
  int CreateBNTGetCommand(std::string* text, BNTCOMMAND_PRIORITY priority, CCommonPrinterInfo& info,
                          unsigned processId);
  int CreateBNTScheduledExportCommand(std::string* text, BNTCOMMAND_PRIORITY priority, CCommonPrinterInfo& info,
                                      unsigned processId);
  int CreateBNTEndCommand(std::string* text, unsigned processId);
  // The boolean has no effect.
  int CreateBNTCommand(std::string* text, CCommonPrinterInfo& info, BNTCOMMAND_TYPE type,
                       BNTCOMMAND_PRIORITY priority, bool unused, unsigned processId);
  int CreateBNTRequestCommand(std::string* text, BNTCOMMAND_TYPE type, BNTCOMMAND_PRIORITY priority,
                              bool replyRequired, unsigned processId, const char* eventName);
  int CreateBNTRetCommand(std::string* text, BNTCMDRET_TYPE type, std::string param);
  // The printer id travels in the record's MAC-address field.
  int CreateResultCommand(std::string* text, const CCommonPrinterInfo& info, unsigned result, bool last,
                          bool withPrinter, bool ipChanged);
  // The open document as text: its length, or -1.
  int ConvertToXmlAndAppDataBin(std::string* text, unsigned* err);
  // Parses the bytes into the object's document (replacing the previous one); the root, which the
  // caller releases with DeleteNode, or null.
  PNODE ConvertFromXmlAndAppDataBin(const unsigned char* bytes, unsigned long length, unsigned* err);
  bool ParseBNTCommand(CBntCommandValue& value, const unsigned char* bytes, unsigned long length, unsigned* err);
  bool ParseBNTCmdRet(std::string& ret, std::string& param, const unsigned char* bytes, unsigned long length,
                      unsigned* err);
  bool ParseBNTResult(std::string& printerId, std::string& result, bool& last, const unsigned char* bytes,
                      unsigned long length, unsigned* err, bool* ipChanged);

  // ---- scheduled export ----
  bool CreateScheduledExportSettingFile(const char* path, const COMMONXMLPXD_SCHEDULE_SETTING& setting,
                                        const char* version);
  bool ReadScheduleSettingFile(const char* path, COMMONXMLPXD_SCHEDULE_SETTING* setting);
  bool CreateScheduledExportLogFile(const char* path, const char* version);
  bool AppendScheduledExportLogFile(const char* path, const std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>& entries);
  bool ReadScheduledExportLogFile(const char* path, std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>* entries);

 protected:
  std::map<COMMONXMLPXD_XMLTAG_ID, std::string> m_XmlTagIDs;
  std::map<unsigned, std::string> m_CommandKeys;
  HMODULE m_hXmlPxdModule = nullptr;
  std::shared_ptr<XMLPXD_FUNCLIST> m_FunctionsXmlPxd;
  void* m_pXmlDoc = nullptr;
  std::string m_SystemSettingPath;
  PNODE m_pCurrentRoot = nullptr;

 private:
  const std::string* TagName(COMMONXMLPXD_XMLTAG_ID id) const;
  bool IsContainer(COMMONXMLPXD_XMLTAG_ID id) const;
  // Name, own text or attribute text by the parser's two-call protocol.
  bool ReadText(XMLPXD_GetElementName getter, const void* node, std::string* out, unsigned* err);
  bool ReadName(PNODE node, std::string* name, unsigned* err);
  bool SettingWithFolder(unsigned tag, int folderType, std::string* path);
  // Handles of the elements named `name` below `node`; false on a counting error.
  bool ElementsByName(PNODE node, const std::string& name, std::vector<PNODE>* handles, unsigned* err);
  void ReleaseAll(std::vector<PNODE>* handles);
  // Reads every entry named `entryName` below the list `listId` among the root's children, in
  // document order, until `read` fails; `onList` sees the list first. 0 when every entry was
  // read; -1 when the list is missing, holds no entry or an entry fails (those read stay).
  int ReadListEntries(PNODE root, COMMONXMLPXD_XMLTAG_ID listId, const char* entryName,
                      const std::function<bool(PNODE)>& read,
                      const std::function<void(PNODE)>& onList = nullptr);
  // The (first attribute, text) pairs of the entry's children of `nameId`; false when the
  // children cannot be read. A language already present keeps its first name.
  bool ReadNames(PNODE entry, COMMONXMLPXD_XMLTAG_ID nameId, std::map<std::string, std::string>* names);
  PNODE AddChild(PNODE parent, unsigned tag, const std::string& value, int nameFlag, unsigned* err);
  bool SaveOwnDocument(const std::string& path);
  // A new document with that root and, when given, its version attribute; null (logged) on failure.
  void* NewVersionedDocument(const std::string& rootName, const std::string& versionName, const char* version,
                             PNODE* root);
  // Logs and refuses a call without its arguments or without bound parser functions.
  bool ExportCallReady(bool argumentsGiven);
  // Saves, then releases the root and deletes the document; true when the save succeeded.
  bool SaveNewDocument(void* doc, PNODE root, const char* path);
  // The command template with its type and priority written; null (document closed) on failure.
  PNODE OpenCommandDocument(std::string* text, unsigned typeKey, BNTCOMMAND_PRIORITY priority);
  // Finishes a message build: converts the open document when everything was written, then
  // releases the root and closes the document. The length, or -1.
  int FinishMessage(PNODE root, bool written, std::string* text, unsigned* err);
  // Reads the text of the root's child `id`: 0 read, 1 missing, 2 unreadable. Each failure writes
  // the diagnostic line of `operation` unless `quiet` holds its bit (1 missing, 2 unreadable).
  int ReadMessageElement(PNODE root, COMMONXMLPXD_XMLTAG_ID id, const char* constant, const char* operation,
                         int quiet, std::string* value, unsigned* err);
  PNODE GetListEntryElements(PNODE root, bool first, COMMONXMLPXD_XMLTAG_ID listId, COMMONXMLPXD_XMLTAG_ID entryId,
                             CCommonXmlPxdElementData** chain, unsigned* err);
};
