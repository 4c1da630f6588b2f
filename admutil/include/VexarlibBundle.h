// Interface of the usage bundle VEXARLIB, which stands outside the suite. It is an optional module
// at "<app-group container>/Library/Application Support/TRV/Plugins/VEXARLIB.bundle/VEXARLIB.so",
// loaded only when the current user owns it and nobody else may write it.
#pragma once

#include <cstdint>

extern "C" {

// isSupported: whether the bundle works with these options. Hands out no memory.
typedef bool (*VEXARLIB_ISSUPPORTED_FN)(uint32_t options);
// writeAppInfoWithContents: takes the application information text, the application name and the
// options; true when it kept them. The texts stay the caller's. Hands out no memory.
typedef bool (*VEXARLIB_WRITEAPPINFO_FN)(const char* contents, const char* name, uint32_t options);

}  // extern "C"

constexpr const char* kVexarlibIsSupported = "isSupported";
constexpr const char* kVexarlibWriteAppInfo = "writeAppInfoWithContents";
constexpr const char* kVexarlibBundlePath = "Library/Application Support/TRV/Plugins/VEXARLIB.bundle/VEXARLIB.so";
