/*
 * Parses a device id into a map, answers questions from that map, and converts a map into a
 * C-style record. The look-ups read what the last ParseDeviceID left, so it has to run first.
 * Records come from calloc and own their strings; DeletePDDeviceId is the counterpart that
 * releases them.
 */
#include "CDeviceID1284.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "admbase.h"

DeviceIdMap CDeviceID1284::ParseDeviceID(const char* id) {
  m_map.clear();
  if (!id) return m_map;
  const char* at = id;
  // A rest after the last ';' is no complete pair.
  for (const char* end = std::strchr(at, ';'); end; at = end + 1, end = std::strchr(at, ';')) {
    // The search for ':' stops at this pair's ';', so a piece without a colon cannot borrow one
    // from the next pair.
    const char* colon = static_cast<const char*>(std::memchr(at, ':', static_cast<size_t>(end - at)));
    if (!colon || colon == at) continue;
    // The first colon divides the pair and a repeated key takes the last value: "MDL:A;MDL:B:2;"
    // leaves MDL as "B:2".
    m_map[std::string(at, colon)] = std::string(colon + 1, end);
  }
  return m_map;
}

std::string CDeviceID1284::FirstOf(const char* key, const char* fallback) const {
  auto found = m_map.find(key);
  // The fallback counts only when the first key is absent; a key present with an empty value gives
  // "".
  if (found == m_map.end()) found = m_map.find(fallback);
  return found == m_map.end() ? std::string() : found->second;
}

bool CDeviceID1284::FindCommandValue(const char* name) const {
  if (!name) return false;
  std::vector<std::string> pieces;
  admbase::split(GetCommand(), ',', &pieces);
  for (const std::string& piece : pieces)
    if (strcasecmp(piece.c_str(), name) == 0) return true;
  return false;
}

namespace {

char* CopyText(const std::string& text) {
  // The extra zeroed byte ends the string.
  char* copy = static_cast<char*>(std::calloc(text.size() + 1, 1));
  if (copy) std::memcpy(copy, text.data(), text.size());
  return copy;
}

}  // namespace

_tagPDDeviceId* CDeviceID1284::CreatePDDeviceId(const DeviceIdMap& map) {
  if (map.empty()) return nullptr;
  auto* record = static_cast<_tagPDDeviceId*>(std::calloc(1, sizeof(_tagPDDeviceId)));
  if (!record) return nullptr;
  record->pairs = static_cast<_tagPDKeyValue*>(std::calloc(map.size(), sizeof(_tagPDKeyValue)));
  if (!record->pairs) {
    std::free(record);
    return nullptr;
  }
  // Set before the strings are copied, so that DeletePDDeviceId can clean up a half-filled record:
  // entries not reached are still null, which free accepts.
  record->count = map.size();
  size_t i = 0;
  for (const auto& [key, value] : map) {
    record->pairs[i].key = CopyText(key);
    record->pairs[i].value = CopyText(value);
    if (!record->pairs[i].key || !record->pairs[i].value) {
      DeletePDDeviceId(&record);
      return nullptr;
    }
    ++i;
  }
  return record;
}

void CDeviceID1284::DeletePDDeviceId(_tagPDDeviceId** record) {
  if (!record || !*record) return;
  for (uint64_t i = 0; i < (*record)->count; ++i) {
    std::free((*record)->pairs[i].key);
    std::free((*record)->pairs[i].value);
  }
  std::free((*record)->pairs);
  std::free(*record);
  *record = nullptr;
}
