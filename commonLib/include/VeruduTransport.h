// Interface of the printer transport plug-in "molvinverudu.plugin": the records that cross to it
// and the five functions bound by name. Shared by the printer-protocol library, the transport
// plug-ins and the tests. Records are packed and laid out byte by byte; texts are NUL-terminated
// UTF-8; integers in the machine's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 1)

struct _tagConnectInfo {
  uint32_t portType;  // 1 IPv4 address, 2 IPv6 address, 3 USB, others as the caller gives them
  char portName[256];  // numeric address, host name or device path
  uint8_t reserved[16];
  uint32_t locationId;
  uint32_t nicIndex;  // network interface (scope) index
};

struct _tagCommRetry {
  uint32_t count;
  uint32_t interval;  // ms
};

struct _tagXmlNameSpace {
  const char* prefix;
  const char* uri;
};

// One XML element, or an attribute (name and text only).
struct _tagXmlElemKeyValue {
  char* name;  // with its prefix, "zeph:status"
  char* text;
  uint32_t cdata;  // non-zero: the text is written as a CDATA section
  _tagXmlElemKeyValue* children;
  uint32_t childCount;
  _tagXmlElemKeyValue* attributes;
  uint32_t attributeCount;
};

// One command or one response.
struct _tagCmdSpec {
  char service[256];
  char operation[256];
  _tagXmlElemKeyValue* params;  // top-level elements
  uint32_t paramCount;
  uint8_t* appData;
  uint32_t appDataSize;
  char appDataPath[512];  // file sent as application data; empty when none
  uint32_t memorySize;    // buffer size for sending that file; 0 without a path
};

// Called by the transport as callback(response being received or null, context1, context2).
typedef uint32_t (*VERUDU_CALLBACK)(const _tagCmdSpec* response, void* context1, void* context2);

enum : uint32_t {
  VERUDU_CALLBACK_DATASIZE = 1,      // the response's declared data size was parsed
  VERUDU_CALLBACK_RESPONSEWAIT = 2,  // while waiting for a response
  VERUDU_CALLBACK_SENDPROGRESS = 4,  // while application data is sent
};

struct tagVERUDU_CALLBACK_INFO {
  VERUDU_CALLBACK callback;
  void* context1;
  void* context2;
  uint32_t kind;
};

#pragma pack(pop)

// The caller's cancel query and its context sit in the reserved bytes of _tagConnectInfo (pointer
// at 260, context at 268; a null pointer means none). A non-zero answer ends the exchange.
typedef int (*VERUDU_CANCEL_QUERY)(void* context);
constexpr size_t kVeruduCancelQueryOffset = 0;
constexpr size_t kVeruduCancelContextOffset = 8;

// Transport codes of "SendCommand" and "CreateXMLfromCmdSpec".
enum : uint32_t {
  VERUDU_OK = 0,
  VERUDU_FAILURE = 1,           // anything not listed below
  VERUDU_NO_CONNECTION = 3,     // refused or unreachable; also a USB port with no device
  VERUDU_SEND_TIMEOUT = 4,      // the connection or the command did not get through in time
  VERUDU_INVALID_ARGUMENT = 5,  // also a buffer too small for CreateXMLfromCmdSpec
  VERUDU_NO_MEMORY = 7,
  VERUDU_PROTOCOL_ERROR = 9,    // malformed or oversized answer, early close, HTTP error status
  VERUDU_ABORTED = 10,          // a callback or the cancel query answered non-zero
  VERUDU_NAME_NOT_RESOLVED = 11,
  VERUDU_RESPONSE_TIMEOUT = 12,
};

static_assert(sizeof(_tagConnectInfo) == 284);
static_assert(offsetof(_tagConnectInfo, portName) == 4);
static_assert(offsetof(_tagConnectInfo, reserved) == 260);
static_assert(offsetof(_tagConnectInfo, locationId) == 276);
static_assert(offsetof(_tagConnectInfo, nicIndex) == 280);

static_assert(sizeof(_tagCommRetry) == 8);
static_assert(offsetof(_tagCommRetry, interval) == 4);

static_assert(sizeof(_tagXmlNameSpace) == 16);
static_assert(offsetof(_tagXmlNameSpace, uri) == 8);

static_assert(sizeof(_tagXmlElemKeyValue) == 44);
static_assert(offsetof(_tagXmlElemKeyValue, text) == 8);
static_assert(offsetof(_tagXmlElemKeyValue, cdata) == 16);
static_assert(offsetof(_tagXmlElemKeyValue, children) == 20);
static_assert(offsetof(_tagXmlElemKeyValue, childCount) == 28);
static_assert(offsetof(_tagXmlElemKeyValue, attributes) == 32);
static_assert(offsetof(_tagXmlElemKeyValue, attributeCount) == 40);

static_assert(sizeof(_tagCmdSpec) == 1052);
static_assert(offsetof(_tagCmdSpec, operation) == 256);
static_assert(offsetof(_tagCmdSpec, params) == 512);
static_assert(offsetof(_tagCmdSpec, paramCount) == 520);
static_assert(offsetof(_tagCmdSpec, appData) == 524);
static_assert(offsetof(_tagCmdSpec, appDataSize) == 532);
static_assert(offsetof(_tagCmdSpec, appDataPath) == 536);
static_assert(offsetof(_tagCmdSpec, memorySize) == 1048);

static_assert(sizeof(tagVERUDU_CALLBACK_INFO) == 28);
static_assert(offsetof(tagVERUDU_CALLBACK_INFO, context1) == 8);
static_assert(offsetof(tagVERUDU_CALLBACK_INFO, context2) == 16);
static_assert(offsetof(tagVERUDU_CALLBACK_INFO, kind) == 24);

// Exported as "Initialize": opens a connection; its handle, 0 on failure. Close it with "Terminate".
typedef uint64_t (*VERUDU_INITIALIZE)(const _tagConnectInfo* connectInfo);
// Exported as "Terminate".
typedef void (*VERUDU_TERMINATE)(uint64_t handle);
// Exported as "SendCommand": sends one command; transport code, 0 on success. On success
// *responses and *responseCount hold the printer's answers (the array may be empty); free them
// with "freeCommandResponse". The transport writes *bidirectional.
typedef uint32_t (*VERUDU_SENDCOMMAND)(const _tagConnectInfo* connectInfo, const _tagCommRetry* commRetry,
                                       const _tagCommRetry* options, const _tagCmdSpec* command,
                                       const _tagXmlNameSpace* namespaces, uint32_t namespaceCount,
                                       _tagCmdSpec** responses, uint32_t* responseCount, bool* bidirectional,
                                       uint64_t handle, const tagVERUDU_CALLBACK_INFO* callbacks,
                                       uint32_t callbackCount);
// Exported as "freeCommandResponse": frees what "SendCommand" handed out.
typedef void (*VERUDU_FREECOMMANDRESPONSE)(_tagCmdSpec* responses, uint32_t responseCount);
// Exported as "freeCommandResponseData" (optional): frees one answer's application data ahead of
// "freeCommandResponse", which then frees the rest, so that a reader that has taken the data over
// does not hold it twice. It frees only appData and clears appData and appDataSize, touching no
// other field: a caller may take the data out of its answers (setting appData to null there), free
// the answers, and give each data back later in a zeroed record of its own holding only appData.
typedef void (*VERUDU_FREECOMMANDRESPONSEDATA)(_tagCmdSpec* response);
// Exported as "CreateXMLfromCmdSpec": renders the command as XML text into the caller's buffer;
// transport code, 0 on success. A null buffer with size 0 reports the needed size (terminator
// included) in *needed.
typedef uint32_t (*VERUDU_CREATEXMLFROMCMDSPEC)(const _tagCmdSpec* command, char* buffer, uint32_t size,
                                                uint32_t* needed, const _tagXmlNameSpace* namespaces,
                                                uint32_t namespaceCount);

}  // extern "C"

constexpr const char* kVeruduPluginName = "molvinverudu.plugin";
