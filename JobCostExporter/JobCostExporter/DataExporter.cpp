// The exports of zarvetExporter over CCsvWriter.
#include <cerrno>
#include <new>
#include <type_traits>

#include "CCsvWriter.h"
#include "DataExporter.h"
#include "PluginExport.h"

namespace {
// The handle is a bare pointer, so it must be one that DataExporterCreate gave out and that has
// not been disposed of yet.
CCsvWriter* Writer(DATAEXPORTER_HANDLE handle) { return static_cast<CCsvWriter*>(handle); }
}  // namespace

ZARVET_EXPORT int DataExporterCreate(DATAEXPORTER_HANDLE* handle) {
  // The nothrow form keeps an allocation failure from throwing through the C interface. The return
  // value is 0 either way, so callers must test the handle.
  if (handle) *handle = new (std::nothrow) CCsvWriter();
  return 0;
}

ZARVET_EXPORT int DataExporterDispose(DATAEXPORTER_HANDLE handle) {
  // The destructor closes the file, and deleting null does nothing.
  delete Writer(handle);
  return 0;
}

ZARVET_EXPORT int DataExporterOpen(DATAEXPORTER_HANDLE handle, const char* path) {
  // A null handle is answered with EINVAL here and in the calls below, before the writer is
  // touched.
  return handle ? Writer(handle)->Open(path) : EINVAL;
}

ZARVET_EXPORT int DataExporterClose(DATAEXPORTER_HANDLE handle) { return handle ? Writer(handle)->Close() : EINVAL; }

ZARVET_EXPORT int DataExporterWriteValues(DATAEXPORTER_HANDLE handle, int count, const char** values,
                                          const char** names, const char** types) {
  return handle ? Writer(handle)->WriteValues(count, values, names, types) : EINVAL;
}

ZARVET_EXPORT int DataExporterWriteBOM(DATAEXPORTER_HANDLE handle) { return handle ? Writer(handle)->WriteBOM() : EINVAL; }

// Callers find these functions by name at run time, where no compiler compares signatures, so a
// mismatch with the published types has to stop the build here.
static_assert(std::is_same_v<decltype(&DataExporterCreate), DATAEXPORTER_CREATE_FN>);
static_assert(std::is_same_v<decltype(&DataExporterDispose), DATAEXPORTER_DISPOSE_FN>);
static_assert(std::is_same_v<decltype(&DataExporterOpen), DATAEXPORTER_OPEN_FN>);
static_assert(std::is_same_v<decltype(&DataExporterClose), DATAEXPORTER_CLOSE_FN>);
static_assert(std::is_same_v<decltype(&DataExporterWriteValues), DATAEXPORTER_WRITEVALUES_FN>);
static_assert(std::is_same_v<decltype(&DataExporterWriteBOM), DATAEXPORTER_WRITEBOM_FN>);
