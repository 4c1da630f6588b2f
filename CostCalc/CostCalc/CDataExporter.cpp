/*
 * Forwards each call to the matching exporter function in a table copied at construction, together
 * with the writer handle obtained there. Write turns a record into three parallel arrays and goes
 * through WriteValues, so both share one check.
 */
#include "CDataExporter.h"

#include <vector>

CDataExporter::CDataExporter(const JobCostExporterFunctions& functions) : m_fn(functions) {
  // The creation result is not looked at: a handle that is still null is what the later calls
  // test.
  if (m_fn.DataExporterCreate) m_fn.DataExporterCreate(&m_handle);
}

CDataExporter::~CDataExporter() {
  if (m_handle && m_fn.DataExporterDispose) m_fn.DataExporterDispose(m_handle);
}

int CDataExporter::Open(const char* path) {
  return m_handle && m_fn.DataExporterOpen ? m_fn.DataExporterOpen(m_handle, path) : -1;
}

int CDataExporter::Close() { return m_handle && m_fn.DataExporterClose ? m_fn.DataExporterClose(m_handle) : -1; }

int CDataExporter::WriteBOM() {
  return m_handle && m_fn.DataExporterWriteBOM ? m_fn.DataExporterWriteBOM(m_handle) : -1;
}

int CDataExporter::WriteValues(int count, const char** values, const char** names, const char** types) {
  if (!m_handle || !m_fn.DataExporterWriteValues) return -1;
  return m_fn.DataExporterWriteValues(m_handle, count, values, names, types);
}

int CDataExporter::Write(const tagJOBCOST_RECORD_t& row) {
  // A record without an element array is written as zero values, whatever its count says.
  const size_t count = row.elements ? row.count : 0;
  // These hold pointers into the row, not copies, so the row's strings must stay alive until
  // WriteValues returns.
  std::vector<const char*> values(count), keys(count), types(count);
  for (size_t i = 0; i < count; ++i) {
    values[i] = row.elements[i].value;
    keys[i] = row.elements[i].key;
    types[i] = row.elements[i].type;
  }
  return WriteValues(static_cast<int>(count), values.data(), keys.data(), types.data());
}
