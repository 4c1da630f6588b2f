// Loads the core plug-in zarvetCore from the application's plug-ins folder and binds its exports
// by name. Loading is all or nothing: a failure leaves no bundle and no bound pointer behind.
#pragma once

#include "CoreExportList.h"
#include "MacUtility.h"
#include "zarvetCoreIF.h"

// Position of each bound export in the binding table.
enum class CoreFn : int {
#define ZARVET_CORE_FN_ENUM(name) name,
  ZARVET_CORE_EXPORTS(ZARVET_CORE_FN_ENUM)
#undef ZARVET_CORE_FN_ENUM
  Count
};

class CCostCalcLibWrapper {
 public:
  static constexpr int kExportCount = static_cast<int>(CoreFn::Count);
  static const char* const kExportNames[kExportCount];

  CCostCalcLibWrapper() = default;
  ~CCostCalcLibWrapper() { Finalize(); }
  CCostCalcLibWrapper(const CCostCalcLibWrapper&) = delete;
  CCostCalcLibWrapper& operator=(const CCostCalcLibWrapper&) = delete;

  // True when the core is loaded and every required export bound; a second call unloads first.
  bool Initialize();
  void Finalize();
  bool IsInitialized() const { return m_module != nullptr; }
  HMODULE GetInstanceHandle() const { return m_module; }
  // The bound address of an export; null while unloaded or for a missing optional export.
  void* Pointer(CoreFn fn) const { return m_functions[static_cast<int>(fn)]; }
  static bool IsOptional(CoreFn fn);

 private:
  bool Fail();

  HMODULE m_module = nullptr;
  void* m_functions[kExportCount] = {};
};

// The bound export `name` typed after its declaration in zarvetCoreIF.h (null when unbound).
#define CORE_FN(wrapper, name) reinterpret_cast<decltype(&::name)>((wrapper).Pointer(CoreFn::name))
