/*
 * Connects callers to a transport bundle that is loaded on first use and shared by all instances.
 * A call copies the bound function table under s_mutex and then enters the transport without the
 * lock, so a slow request does not block other instances. The connection handle belongs to one
 * instance, and SendCommand opens it when there is none yet. The value accessors need no bundle:
 * they search response trees and turn absent, empty or malformed values into PIPICO codes.
 */
#include "CVeruduMng.h"

#include <cstdlib>
#include <cstring>

#include "admbase.h"
#include "comlog.h"
#include "pipico.h"

// Guards the three statics below. m_handle and m_bidi are used without it, so one instance must
// not be shared between threads without other locking.
std::mutex CVeruduMng::s_mutex;
HMODULE CVeruduMng::m_dllHandle = nullptr;
int CVeruduMng::m_RefCount = 0;
CVeruduMng::Functions CVeruduMng::s_functions;

namespace {
// Releases the transport when this plug-in itself is unloaded (its static objects end then).
struct ReleaseAtUnload {
  // Keep this object below the statics: destruction runs in reverse order, so they still exist
  // when it releases the bundle.
  ~ReleaseAtUnload() { CVeruduMng::ReleaseForUnload(); }
} g_releaseAtUnload;
}  // namespace

namespace {
constexpr unsigned kLoadLockTimeoutMs = 3000;
const char kEmptyText[] = "";
}  // namespace

// Only counts the instance; the bundle is loaded by the first call that needs it.
CVeruduMng::CVeruduMng() {
  std::lock_guard<std::mutex> guard(s_mutex);
  ++m_RefCount;
}

CVeruduMng::~CVeruduMng() {
  // Must come before the guard, because Terminate locks s_mutex itself and std::mutex is not
  // recursive. The instance is also still counted here, which keeps a failed Initialize elsewhere
  // from unloading the bundle during the call.
  if (m_handle != 0) CVeruduMng::Terminate();
  std::lock_guard<std::mutex> guard(s_mutex);
  // The bundle stays loaded when the count reaches 0: every operation makes a fresh instance, and
  // a reload per operation would take the cross-process load lock each time.
  --m_RefCount;
}

void CVeruduMng::ReleaseForUnload() {
  std::lock_guard<std::mutex> guard(s_mutex);
  if (m_dllHandle) UnloadLocked();
}

// The caller holds s_mutex. Clearing the handle makes the next EnsureLoaded load again, and
// resetting the table drops pointers into unloaded code.
void CVeruduMng::UnloadLocked() {
  FreeLibrary(m_dllHandle);
  m_dllHandle = nullptr;
  s_functions = Functions{};
}

// The count includes the calling instance, so 1 means that no other one is alive.
void CVeruduMng::UnloadAfterFailedInitialize() {
  std::lock_guard<std::mutex> guard(s_mutex);
  // Another instance may hold a connection into the bundle; unloading it would pull its code away.
  if (m_RefCount <= 1 && m_dllHandle) UnloadLocked();
}

// A missing function does not fail the load; its pointer is tested where it is used.
HMODULE CVeruduMng::LoadPlugin(const char* fileName) {
  s_functions.pSendCommand = nullptr;
  s_functions.pFreeCommandResponse = nullptr;
  s_functions.pFreeCommandResponseData = nullptr;
  s_functions.pCreateXMLFromCmdSpec = nullptr;
  char path[kMaxPath];
  if (!admbase::getLibPath(fileName, path, sizeof path)) {
    COMLOG('e', 0, "getLibPath() failed.");
    return nullptr;
  }
  void* held = nullptr;
  // Serializes loading across processes. A timeout gives null without loading anything, and the
  // next EnsureLoaded tries again.
  if (admbase::lock("verudu", &held, kLoadLockTimeoutMs) != 0) return nullptr;
  HMODULE module = LoadLibrary(path);
  if (module) {
    s_functions.pInitialize = reinterpret_cast<VERUDU_INITIALIZE>(GetProcAddress(module, "Initialize"));
    s_functions.pTerminate = reinterpret_cast<VERUDU_TERMINATE>(GetProcAddress(module, "Terminate"));
    s_functions.pSendCommand = reinterpret_cast<VERUDU_SENDCOMMAND>(GetProcAddress(module, "SendCommand"));
    s_functions.pFreeCommandResponse =
        reinterpret_cast<VERUDU_FREECOMMANDRESPONSE>(GetProcAddress(module, "freeCommandResponse"));
    s_functions.pFreeCommandResponseData =
        reinterpret_cast<VERUDU_FREECOMMANDRESPONSEDATA>(GetProcAddress(module, "freeCommandResponseData"));
    s_functions.pCreateXMLFromCmdSpec =
        reinterpret_cast<VERUDU_CREATEXMLFROMCMDSPEC>(GetProcAddress(module, "CreateXMLfromCmdSpec"));
  }
  // Reached after a failed load too, so other processes are not kept waiting.
  admbase::unlock(held);
  return module;
}

// Hands out a copy of the table so that callers can use it after the mutex is released. On false
// the caller's table is untouched.
bool CVeruduMng::EnsureLoaded(Functions* functions) {
  std::lock_guard<std::mutex> guard(s_mutex);
  if (!m_dllHandle) m_dllHandle = LoadPlugin(kVeruduPluginName);
  if (!m_dllHandle) return false;
  *functions = s_functions;
  return true;
}

bool CVeruduMng::Initialize(const _tagConnectInfo* connectInfo) {
  Functions f;
  if (!EnsureLoaded(&f)) {
    COMLOG('e', 0, "LoadLibrary() failed. name[%s]", kVeruduPluginName);
    return false;
  }
  if (!f.pInitialize) {
    COMLOG('e', 0, "GetProcAddress(DLL_FUNC_INITIALIZE) failed.");
    UnloadAfterFailedInitialize();
    return false;
  }
  // A second Initialize replaces the connection; the first one is closed, not leaked.
  if (m_handle != 0 && f.pTerminate) {
    f.pTerminate(m_handle);
    m_handle = 0;
  }
  m_handle = f.pInitialize(connectInfo);
  // 0 stands for "no connection". After a failure the instance stays unconnected, and a later
  // SendCommand tries to open one again.
  if (m_handle == 0) {
    COMLOG('e', 0, "pInitialize() failed.");
    UnloadAfterFailedInitialize();
    return false;
  }
  return true;
}

void CVeruduMng::Terminate() {
  Functions f;
  {
    // The lock covers only the copying of the table and ends before the transport is called.
    std::lock_guard<std::mutex> guard(s_mutex);
    if (!m_dllHandle) {
      COMLOG('e', 0, "m_dllHandle is NULL.");
      return;
    }
    f = s_functions;
  }
  if (!f.pTerminate) {
    COMLOG('e', 0, "GetProcAddress(DLL_FUNC_TERMINATE) failed.");
    return;
  }
  f.pTerminate(m_handle);
  // Keeps the destructor from closing the connection twice and lets SendCommand open a new one.
  m_handle = 0;
}

uint32_t CVeruduMng::SendCommand(const _tagConnectInfo* connectInfo, const _tagCommRetry* commRetry,
                                 const _tagCommRetry* retry2, uint32_t attempt, uint32_t overrideValue,
                                 const _tagCmdSpec* command, const _tagXmlNameSpace* namespaces,
                                 uint32_t namespaceCount, _tagCmdSpec** responses, uint32_t* responseCount,
                                 const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount) {
  Functions f;
  if (!EnsureLoaded(&f)) {
    COMLOG('e', 0, "dll load error.");
    return pipico::RIZA_FAILURE;
  }
  if (m_handle == 0) {
    if (!Initialize(connectInfo)) {
      COMLOG('e', 0, "Initialize() failed.");
      return pipico::RIZA_FAILURE;
    }
    if (!EnsureLoaded(&f)) return pipico::RIZA_FAILURE;
  }
  // Without retry2 both option words stay 0, and attempt and overrideValue are not passed on.
  _tagCommRetry options{};
  if (retry2) {
    // With count 0x00051234, overrideValue 2 and attempt 3 this gives 0x00050000 | 0x80 | 0x03 =
    // 0x00050083. The attempt wraps at 64, so 65 is sent as 1. overrideValue is not masked: from
    // 1024 on it would reach the upper half taken from retry2.
    options.count = (retry2->count & 0xFFFF0000u) | (overrideValue << 6) | (attempt & 0x3Fu);
    options.interval = retry2->interval;
  }
  if (!f.pSendCommand) return pipico::RIZA_FAILURE;
  // m_bidi goes by address, so IsBidiOn reports the value found there after the call.
  return f.pSendCommand(connectInfo, commRetry, &options, command, namespaces, namespaceCount, responses,
                        responseCount, &m_bidi, m_handle, callbacks, callbackCount);
}

// Responses go back to the transport that made them; DeleteNode is for arrays of CreateKeyValue.
void CVeruduMng::FreeCommandResponse(_tagCmdSpec* responses, uint32_t count) {
  Functions f;
  if (!EnsureLoaded(&f)) {
    COMLOG('e', 0, "dll load error.");
    return;
  }
  if (f.pFreeCommandResponse) f.pFreeCommandResponse(responses, count);
}

bool CVeruduMng::FreeCommandResponseData(_tagCmdSpec* response) {
  Functions f;
  if (!EnsureLoaded(&f) || !f.pFreeCommandResponseData) return false;
  f.pFreeCommandResponseData(response);
  return true;
}

// May load the bundle to find the answer; false also covers a failed load.
bool CVeruduMng::CanFreeCommandResponseData() {
  Functions f;
  return EnsureLoaded(&f) && f.pFreeCommandResponseData;
}

uint32_t CVeruduMng::CreateXMLfromCmdSpec(const _tagCmdSpec* command, char* buffer, uint32_t size, uint32_t* needed,
                                          const _tagXmlNameSpace* namespaces, uint32_t namespaceCount) {
  Functions f;
  if (!EnsureLoaded(&f)) {
    COMLOG('e', 0, "dll load error.");
    return pipico::RIZA_FAILURE;
  }
  // The same code stands for a bundle that cannot be loaded and for one without this function.
  if (!f.pCreateXMLFromCmdSpec) return pipico::RIZA_FAILURE;
  return f.pCreateXMLFromCmdSpec(command, buffer, size, needed, namespaces, namespaceCount);
}

// ---- value accessors ----------------------------------------------------------------------------

const _tagXmlElemKeyValue* CVeruduMng::GetFirstXmlElemKeyValue(const _tagCmdSpec* spec, const char* name) {
  if (!spec || !name || !spec->params) return nullptr;
  // Parameters are searched in order, each to its full depth: a match nested in the first one wins
  // over a second parameter of that name.
  for (uint32_t i = 0; i < spec->paramCount; ++i) {
    xmlelem_list found = CPipicoKeyValueParser::GetElement(&spec->params[i], name);
    if (!found.empty()) return found.front();
  }
  return nullptr;
}

// Never returns null: an absent element and an empty one both give "", and only `found` tells them
// apart. The text belongs to the tree or is a constant, so it must not be freed.
const char* CVeruduMng::GetFirstElementValue(const _tagCmdSpec* spec, const char* name, bool* found) {
  const _tagXmlElemKeyValue* element = GetFirstXmlElemKeyValue(spec, name);
  if (found) *found = element != nullptr;
  return element && element->text ? element->text : kEmptyText;
}

xmlelem_list CVeruduMng::GetXmlElemKeyValueList(const _tagCmdSpec* spec, const char* name) {
  xmlelem_list all;
  if (!spec || !name || !spec->params) return all;
  for (uint32_t i = 0; i < spec->paramCount; ++i) {
    xmlelem_list found = CPipicoKeyValueParser::GetElement(&spec->params[i], name);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

// An empty text still yields an allocated one-byte string. With a null argument nothing is written
// to *copy.
int CVeruduMng::AllocAndCopyMemory(const char* text, char** copy) {
  if (!text || !copy) return pipico::PIPICO_INVALID_ARGUMENT;
  *copy = strdup(text);
  if (!*copy) {
    COMLOG('e', 0, "_ustrdup() failed. pSrc[%s]", text);
    return pipico::PIPICO_NO_MEMORY;
  }
  return pipico::PIPICO_OK;
}

// An absent name leaves *copy untouched. An empty text gives PIPICO_REQUIRED and a null copy when
// required, otherwise PIPICO_EMPTY and an allocated "" that the caller must free.
int CVeruduMng::GetFirstElementOrFirstAttributeValueAllocAndCopyMemory(const char* name,
                                                                        const _tagXmlElemKeyValue* element,
                                                                        char** copy, bool attribute,
                                                                        bool required) {
  if (!name || !element || !copy) return pipico::PIPICO_INVALID_ARGUMENT;
  xmlelem_list found = attribute ? CPipicoKeyValueParser::GetAttribute(element, name)
                                 : CPipicoKeyValueParser::GetElement(element, name);
  if (found.empty()) return required ? pipico::PIPICO_REQUIRED : pipico::PIPICO_NOT_FOUND;
  const char* text = found.front()->text ? found.front()->text : kEmptyText;
  if (!*text && required) {
    *copy = nullptr;
    return pipico::PIPICO_REQUIRED;
  }
  int code = AllocAndCopyMemory(text, copy);
  if (code != pipico::PIPICO_OK) return code;
  return *text ? pipico::PIPICO_OK : pipico::PIPICO_EMPTY;
}

// *copy must come in as null or as memory from malloc: when a required name is absent, the lookup
// leaves it as it was and the error branch frees it.
int CVeruduMng::allocAndSetNodeValue(const char* name, const _tagXmlElemKeyValue* element, char** copy,
                                     bool attribute, bool required) {
  int code = GetFirstElementOrFirstAttributeValueAllocAndCopyMemory(name, element, copy, attribute, required);
  if (code != pipico::PIPICO_OK && code != pipico::PIPICO_NOT_FOUND && code != pipico::PIPICO_EMPTY && copy) {
    std::free(*copy);
    *copy = nullptr;
  }
  COMLOG('i', code, "%s = %s", name ? name : "", copy && *copy ? *copy : "is NULL");
  return code;
}

// *number is written only on PIPICO_OK. Text that does not convert gives PIPICO_REQUIRED even for
// an optional key, so a malformed value is not mistaken for an absent one.
int CVeruduMng::SetKeyNumericalValue(const char* name, const _tagXmlElemKeyValue* element, long* number, int type,
                                     bool attribute, bool required) {
  if (!name || !element || !number) return pipico::PIPICO_INVALID_ARGUMENT;
  xmlelem_list found = attribute ? CPipicoKeyValueParser::GetAttribute(element, name)
                                 : CPipicoKeyValueParser::GetElement(element, name);
  if (found.empty()) {
    COMLOG(required ? 'e' : 'd', 0, "Key is not found. Key[%s]", name);
    return required ? pipico::PIPICO_REQUIRED : pipico::PIPICO_NOT_FOUND;
  }
  const char* text = found.front()->text ? found.front()->text : kEmptyText;
  if (!*text) return required ? pipico::PIPICO_REQUIRED : pipico::PIPICO_EMPTY;
  // The type picks base and sign: "10" is read as 10 with types 0 and 1, and as 16 with 2 and 3.
  switch (type) {
    case 0:
    case 2: {
      int32_t value = 0;
      if (!(type == 0 ? admbase::string10_to_int32(text, &value) : admbase::string16_to_int32(text, &value))) {
        COMLOG('e', 0, type == 0 ? "string10_to_int32() failed. keyValue[%s]" : "string16_to_int32() failed. keyValue[%s]",
               text);
        return pipico::PIPICO_REQUIRED;
      }
      *number = value;
      return pipico::PIPICO_OK;
    }
    case 1:
    case 3: {
      // Going through uint32_t keeps large values positive in a 64-bit long: 4294967295 does not
      // become -1.
      uint32_t value = 0;
      if (!(type == 1 ? admbase::string10_to_uint32(text, &value) : admbase::string16_to_uint32(text, &value))) {
        COMLOG('e', 0,
               type == 1 ? "string10_to_uint32() failed. keyValue[%s]" : "string16_to_uint32() failed. keyValue[%s]",
               text);
        return pipico::PIPICO_REQUIRED;
      }
      *number = static_cast<long>(value);
      return pipico::PIPICO_OK;
    }
    // Reached only when the key has text; an absent or empty key returns its own code before the
    // type is looked at.
    default:
      COMLOG('e', 0, "Illegal dataType. dataType[%d]", type);
      return pipico::PIPICO_INVALID_ARGUMENT;
  }
}

// Makes an optional value default to 0: absent or empty becomes PIPICO_OK, which the caller cannot
// tell from a stored "0". Other failures keep their code and leave *number alone.
int CVeruduMng::setNumericalNodeValue(const char* name, const _tagXmlElemKeyValue* element, long* number, int type,
                                      bool attribute, bool required) {
  int code = SetKeyNumericalValue(name, element, number, type, attribute, required);
  if ((code == pipico::PIPICO_NOT_FOUND || code == pipico::PIPICO_EMPTY) && number) {
    *number = 0;
    code = pipico::PIPICO_OK;
  }
  COMLOG('i', code, "%s = %ld", name ? name : "", number ? *number : 0L);
  return code;
}
