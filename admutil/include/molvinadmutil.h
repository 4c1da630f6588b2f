// Interface of the usage-information plug-in molvinadmutil, bound by name: usage counters and
// strings of one application (count file under the caches folder, application information handed
// to the usage bundle), the web manual, and the languages of the application bundle.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Opaque usage manager.
typedef void* ALM_HANDLE;

#pragma pack(push, 1)
struct tagSUPPORTED_LANGUAGE_t {
  uint16_t langId;        // Windows locale id
  char name[64];          // always empty
  char shortSymbol[3];    // "JP", "EN", ... or empty
  char localization[32];  // the bundle's localization id, cut to 31 bytes
};
#pragma pack(pop)

static_assert(sizeof(tagSUPPORTED_LANGUAGE_t) == 101);
static_assert(offsetof(tagSUPPORTED_LANGUAGE_t, name) == 2);
static_assert(offsetof(tagSUPPORTED_LANGUAGE_t, shortSymbol) == 66);
static_assert(offsetof(tagSUPPORTED_LANGUAGE_t, localization) == 69);

// ALM_Initialize: 0 with *handle set, or -1 with *handle null. Reads the count file. The manager is
// handed out: free it with ALM_Terminate.
typedef int (*ALM_INITIALIZE_FN)(ALM_HANDLE* handle, const char* appName, const char* version,
                                 const char* const* countKeys, int countKeyCount, const char* const* stringKeys,
                                 int stringKeyCount);
// ALM_Terminate: writes the count file and hands the application information to the usage bundle;
// 0 frees the manager made by ALM_Initialize and nulls *handle; on -1 the handle stays valid.
typedef int (*ALM_TERMINATE_FN)(ALM_HANDLE* handle);
// ALM_CountUp: adds one to the counter (at most 65535); 0 or -1. Hands out no memory.
typedef int (*ALM_COUNTUP_FN)(ALM_HANDLE handle, const char* key);
// ALM_SetString: key and value must be non-empty; 0 or -1. Hands out no memory.
typedef int (*ALM_SETSTRING_FN)(ALM_HANDLE handle, const char* key, const char* value);
// ALM_SetCount: stores min(value, 65535); 0 or -1. Hands out no memory.
typedef int (*ALM_SETCOUNT_FN)(ALM_HANDLE handle, const char* key, uint32_t value);
// ALM_SetCountEx: stores min(value, maximum); `unused` is not read; 0 or -1. Hands out no memory.
typedef int (*ALM_SETCOUNTEX_FN)(ALM_HANDLE handle, const char* key, uint32_t value, uint32_t maximum,
                                 uint32_t unused);
// StartWebManual: opens base sep part1 sep [extra sep] "OSV=M" sep part2 sep "LNG="code sep part3
// sep part4 with the desktop's default handler (only http and https URLs); 1 opened, 0 otherwise.
// `context` is not used; `extra` may be null. Hands out no memory.
typedef int (*STARTWEBMANUAL_FN)(void* context, const char* base, const char* separator, const char* part1,
                                 const char* extra, const char* part2, uint16_t langId, const char* part3,
                                 const char* part4);
// GetSupportedLanguages: fills the caller's array, one element per localization of the application
// bundle. 0 filled; 1 no application bundle; 2 null count, or null array with enough room; 3 no
// localizations; 4 array too small (*count set to the number needed). Hands out no memory.
typedef int (*GETSUPPORTEDLANGUAGES_FN)(tagSUPPORTED_LANGUAGE_t* languages, int* count);
// auStringToInt: kind 2/4/8 unsigned 16/32/64-bit, 4098/4100/4104 signed; base 10, or 16 for
// kinds 4 and 4100. 0 parsed (*out written in the kind's width), 1 not a number of that kind, 2 bad
// arguments. Hands out no memory.
typedef int (*AUSTRINGTOINT_FN)(int base, int kind, const char* text, void* out);
// The conversions return texts that live as long as the plug-in: never free them.
typedef const char* (*CONVERTLOCALIZATIONIDTOKWSMANUALLANGUAGESTRING_FN)(const char* localization);
typedef uint16_t (*CONVERTLOCALIZATIONIDTOWINDOWSLOCALECODE_FN)(const char* localization);
typedef const char* (*CONVERTLANGUAGEIDTOKWSMANUALLANGUAGESTRING_FN)(uint16_t langId);
typedef const char* (*CONVERTLANGUAGEIDTOSHORTSYMBOLSTRING_FN)(uint16_t langId);

// The exported variable "OptionMask" (uint32_t, 0 at load) is passed to the usage bundle unchanged.

}  // extern "C"
