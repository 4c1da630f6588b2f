// The logger and exporter plug-ins loaded from a path and bound by name, for tests and benchmarks.
// Header-only: each user includes the interface headers of the plug-ins it binds.
#pragma once

#include "AppLoggerInfo.h"
#include "DataExporter.h"
#include "MacUtility.h"

namespace zarvet::test {

// Owns one loaded module from constructor to destructor. Function pointers bound from it must not
// be called once the object is gone, since the destructor frees the module. Copying is deleted
// because two owners would free the same handle twice.
class BoundPlugin {
 public:
  explicit BoundPlugin(const char* path) : module_(LoadLibrary(path)) {}
  ~BoundPlugin() { FreeLibrary(module_); }
  BoundPlugin(const BoundPlugin&) = delete;
  BoundPlugin& operator=(const BoundPlugin&) = delete;

 protected:
  // The cast checks nothing: Fn must match the signature of the export, or the call goes wrong
  // only at run time.
  template <typename Fn>
  Fn Bind(const char* name) const {
    return reinterpret_cast<Fn>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_;
};

struct LoggerPlugin : BoundPlugin {
  explicit LoggerPlugin(const char* path) : BoundPlugin(path) {}
  // True only when every name was found, so ask this before calling through any of the pointers.
  bool Loaded() const { return write && rotate && extract; }

  // These initialisers run after the base constructor, so the module is already loaded when Bind
  // looks up the names.
  ALWRITE_FN write = Bind<ALWRITE_FN>("alWrite");
  ALROTATE_FN rotate = Bind<ALROTATE_FN>("alRotate");
  ALEXTRACT_FN extract = Bind<ALEXTRACT_FN>("alExtract");
};

struct ExporterPlugin : BoundPlugin {
  explicit ExporterPlugin(const char* path) : BoundPlugin(path) {}
  bool Loaded() const { return create && dispose && open && close && write && bom; }

  DATAEXPORTER_CREATE_FN create = Bind<DATAEXPORTER_CREATE_FN>("DataExporterCreate");
  DATAEXPORTER_DISPOSE_FN dispose = Bind<DATAEXPORTER_DISPOSE_FN>("DataExporterDispose");
  DATAEXPORTER_OPEN_FN open = Bind<DATAEXPORTER_OPEN_FN>("DataExporterOpen");
  DATAEXPORTER_CLOSE_FN close = Bind<DATAEXPORTER_CLOSE_FN>("DataExporterClose");
  DATAEXPORTER_WRITEVALUES_FN write = Bind<DATAEXPORTER_WRITEVALUES_FN>("DataExporterWriteValues");
  DATAEXPORTER_WRITEBOM_FN bom = Bind<DATAEXPORTER_WRITEBOM_FN>("DataExporterWriteBOM");
};

}  // namespace zarvet::test
