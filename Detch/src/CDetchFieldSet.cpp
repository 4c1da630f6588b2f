/*
 * Shares an array of field descriptions and, if it is marked modified, builds an owned object for
 * each distinct order number. SetData deletes the former objects first, so a pointer from
 * GetFieldClass is good only until the next SetData or the destructor.
 */
#include "CDetchFieldSet.h"

#include <cstring>
#include <new>

namespace {

// The length is bounded by the field's size, since a full field may have no ending zero.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

CDetchFieldSet::~CDetchFieldSet() { DeleteFields(); }

void CDetchFieldSet::DeleteFields() {
  for (auto& [order, field] : m_map) delete field;
  m_map.clear();
}

void CDetchFieldSet::SetData(uint64_t count, std::shared_ptr<const tagJoblogField_t> fields, bool modified) {
  DeleteFields();
  m_count = count;
  m_fields = std::move(fields);
  m_modified = modified;
  if (count == 0 || !modified || !m_fields) return;
  const tagJoblogField_t* entries = m_fields.get();
  for (uint64_t i = 0; i < count; ++i) {
    const tagJoblogField_t& e = entries[i];
    // The first entry of an order wins: orders 1, 2, 2 give a count of 2.
    if (m_map.count(e.order)) continue;
    auto* field = new (std::nothrow) CDetchField(Text(e.name, sizeof e.name), Text(e.type, sizeof e.type),
                                                 Text(e.unit, sizeof e.unit), e.factor, e.meta);
    if (field) m_map.emplace(e.order, field);
  }
  m_count = m_map.size();
}

CDetchField* CDetchFieldSet::GetFieldClass(uint32_t order) const {
  if (!m_modified) return nullptr;
  auto it = m_map.find(order);
  return it == m_map.end() ? nullptr : it->second;
}
