// The library's only contact with the transport plug-in: loads "molvinverudu.plugin" beside this
// plug-in, binds its functions, opens one connection per instance and forwards the calls.
// Also the value accessors on key-value trees. The bundle, once loaded, stays loaded for the life
// of this plug-in (a failed Initialize with no other instance alive releases it).
#pragma once

#include <cstdint>
#include <mutex>

#include "CPipicoKeyValueParser.h"
#include "MacUtility.h"
#include "VeruduTransport.h"

class CVeruduMng {
 public:
  CVeruduMng();
  ~CVeruduMng();  // not virtual, as the layout has it
  CVeruduMng(const CVeruduMng&) = delete;
  CVeruduMng& operator=(const CVeruduMng&) = delete;

  virtual bool Initialize(const _tagConnectInfo* connectInfo);
  virtual void Terminate();

  // Transport code, or 1 when the transport cannot be used. The options word passed on is
  // (retry2[0] & 0xFFFF0000) | (overrideValue << 6) | (attempt & 0x3F), then retry2[1].
  uint32_t SendCommand(const _tagConnectInfo* connectInfo, const _tagCommRetry* commRetry,
                       const _tagCommRetry* retry2, uint32_t attempt, uint32_t overrideValue,
                       const _tagCmdSpec* command, const _tagXmlNameSpace* namespaces, uint32_t namespaceCount,
                       _tagCmdSpec** responses, uint32_t* responseCount, const tagVERUDU_CALLBACK_INFO* callbacks,
                       uint32_t callbackCount);
  static void FreeCommandResponse(_tagCmdSpec* responses, uint32_t count);
  // Frees one answer's application data early; false (nothing freed) with a transport that
  // cannot, whose answers are then freed whole by FreeCommandResponse as before.
  static bool FreeCommandResponseData(_tagCmdSpec* response);
  // Whether the transport can free an answer's application data alone.
  static bool CanFreeCommandResponseData();
  static uint32_t CreateXMLfromCmdSpec(const _tagCmdSpec* command, char* buffer, uint32_t size, uint32_t* needed,
                                       const _tagXmlNameSpace* namespaces, uint32_t namespaceCount);
  bool IsBidiOn() const { return m_bidi; }
  // Releases the bundle; called once when this plug-in is unloaded.
  static void ReleaseForUnload();

  // ---- value accessors (no connection needed); results point into the trees ----
  static const char* GetFirstElementValue(const _tagCmdSpec* spec, const char* name, bool* found);
  static const _tagXmlElemKeyValue* GetFirstXmlElemKeyValue(const _tagCmdSpec* spec, const char* name);
  static xmlelem_list GetXmlElemKeyValueList(const _tagCmdSpec* spec, const char* name);
  // Copies the text (free the copy with free()); accessor code.
  static int AllocAndCopyMemory(const char* text, char** copy);
  static int GetFirstElementOrFirstAttributeValueAllocAndCopyMemory(const char* name,
                                                                    const _tagXmlElemKeyValue* element,
                                                                    char** copy, bool attribute, bool required);
  static int allocAndSetNodeValue(const char* name, const _tagXmlElemKeyValue* element, char** copy,
                                  bool attribute, bool required);
  // type: 0 decimal signed, 1 decimal unsigned, 2 hexadecimal signed, 3 hexadecimal unsigned.
  static int SetKeyNumericalValue(const char* name, const _tagXmlElemKeyValue* element, long* number, int type,
                                  bool attribute, bool required);
  static int setNumericalNodeValue(const char* name, const _tagXmlElemKeyValue* element, long* number, int type,
                                   bool attribute, bool required);

 private:
  struct Functions {
    VERUDU_INITIALIZE pInitialize = nullptr;
    VERUDU_TERMINATE pTerminate = nullptr;
    VERUDU_SENDCOMMAND pSendCommand = nullptr;
    VERUDU_FREECOMMANDRESPONSE pFreeCommandResponse = nullptr;
    VERUDU_FREECOMMANDRESPONSEDATA pFreeCommandResponseData = nullptr;  // optional
    VERUDU_CREATEXMLFROMCMDSPEC pCreateXMLFromCmdSpec = nullptr;
  };
  // Loads the bundle beside this plug-in and binds the functions into s_functions; callers hold
  // s_mutex. Null when it cannot be loaded.
  static HMODULE LoadPlugin(const char* fileName);
  // Loads the bundle when needed and copies the bound functions; false when it cannot be loaded.
  static bool EnsureLoaded(Functions* functions);
  static void UnloadLocked();
  // Releases the bundle after a failed Initialize unless another instance still uses it.
  static void UnloadAfterFailedInitialize();

  bool m_bidi = true;
  uint64_t m_handle = 0;

  // One set per plug-in (the library is linked statically into each).
  static std::mutex s_mutex;
  static HMODULE m_dllHandle;
  static int m_RefCount;
  static Functions s_functions;
};
