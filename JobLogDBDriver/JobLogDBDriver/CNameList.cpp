/*
 * Maps ids to reference-counted names in memory and converts the map to and from a file image. The
 * constructor loads the file; Add, Delete and the lookups then work on the map alone, and
 * Serialize produces the bytes to be stored. Names pass through CutName both when added and when
 * looked up, so an overlong name finds its cut entry. Each read also hands the base class a state
 * telling whether the file was whole, partial or unreadable.
 */
#include "CNameList.h"

#include <cerrno>
#include <new>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileReader.h"
#include "CDBFileWriter.h"

namespace {

// Assembles the value byte by byte, so the file is little-endian whatever the host's byte order or
// the pointer's alignment.
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

CNameList::CNameList(const std::string& folder, const std::string& fileName, const Kind& kind)
    : CDBSingleFileStore(folder, fileName, kind.preCommitFailed), m_kind(kind) {
  Read();
}

std::string CNameList::CutName(const std::string& name) {
  if (name.size() <= kMaxNameSize) return name;
  // If a 3-byte character occupies bytes 255 to 257, byte 256 is a continuation byte; the cut
  // moves back to 255 and drops the whole character.
  size_t cut = kMaxNameSize;
  // A UTF-8 character is at most 4 bytes, so at most 3 continuation bytes precede the cut.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80; ++back) --cut;
  return name.substr(0, cut);
}

int CNameList::Add(const std::string& rawName, uint32_t* id) {
  if (!id) return -1;
  const std::string name = CutName(rawName);
  // Names are not indexed, so this is a linear scan; a match gains a reference instead of a second
  // id.
  for (auto& [key, entry] : m_entries) {
    if (entry->IsSameData(name)) {
      entry->Add();
      *id = key;
      return 0;
    }
  }
  // Gaps are not refilled: ids 1, 2 and 5 give 6. Once 5 is deleted, the next id is 3, so a
  // deleted top id can return under another name.
  uint32_t next = 1;
  if (!m_entries.empty()) {
    const uint32_t largest = m_entries.rbegin()->first;
    // Past the top the id would wrap to 0 ("no name") or onto an id in use.
    if (largest >= m_kind.maxId) {
      CMLOG('e', 0, "%s: no free id after [%u]; the name is not stored.", FileName().c_str(), largest);
      return -1;
    }
    next = largest + 1;
  }
  try {
    m_entries.emplace(next, std::make_unique<COwnerSection>(name));
  } catch (const std::bad_alloc&) {
    CMLOG('e', 0, "new COwnerSection() failed.");
    return -1;
  }
  *id = next;
  return 0;
}

int CNameList::Delete(uint32_t id) {
  if (id == 0) return -1;
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return -1;
  if (it->second->Sub() <= 0) m_entries.erase(it);
  return 0;
}

const std::string* CNameList::Get(uint32_t id) const {
  if (id == 0) return nullptr;
  auto it = m_entries.find(id);
  // The pointer refers into the entry and dangles once that entry is erased or the list is read
  // again.
  return it == m_entries.end() ? nullptr : &it->second->GetUtf8Data();
}

uint32_t CNameList::GetMngId(const std::string& rawName) const {
  const std::string name = CutName(rawName);
  for (const auto& [key, entry] : m_entries)
    if (entry->IsSameData(name)) return key;
  return 0;
}

void CNameList::GetList(std::vector<COwnerSection*>* list) const {
  if (!list) return;
  // The map keeps ownership; the caller must not delete these pointers.
  for (const auto& [key, entry] : m_entries) list->push_back(entry.get());
}

int CNameList::Read() {
  CDBStoredForm::ReadState state = CDBStoredForm::ReadState::Whole;
  const int result = ReadEntries(&state);
  // The state is noted even when reading fails, since the constructor ignores the result.
  NoteRead(state);
  return result;
}

int CNameList::ReadEntries(CDBStoredForm::ReadState* state) {
  using State = CDBStoredForm::ReadState;
  m_entries.clear();
  CDBFileReader reader;
  if (!reader.Open(FilePath())) {
    *state = CDBStoredForm::OpenFailure(errno);
    if (*state == State::Unreadable) CMLOG('e', errno, "%s cannot be opened.", FileName().c_str());
    return -1;
  }
  for (;;) {
    unsigned char head[8];
    // The id is read apart from the size so that zero bytes here mean a clean end between entries,
    // while 1 to 3 bytes mean a cut-short one.
    const size_t got = reader.Read(head, 4);
    if (got == 0 && !reader.Failed()) return 0;
    const bool whole = got == 4 && reader.ReadExact(head + 4, 4);
    if (reader.Failed()) {
      CMLOG('e', errno, "%s cannot be read.", FileName().c_str());
      *state = State::Unreadable;
      // After a read error the entries gathered so far are dropped, unlike a cut-short file, which
      // keeps them.
      m_entries.clear();
      return -1;
    }
    if (!whole) {
      CMLOG('e', 0, "%s ends inside an entry at offset %llu.", FileName().c_str(),
            static_cast<unsigned long long>(reader.Position()));
      *state = State::Partial;
      return 0;
    }
    const uint32_t storedId = ReadU32(head);
    const uint32_t size = ReadU32(head + 4);
    // Checked before the name is read, because the size comes from the file and the buffers below
    // hold only kMaxNameSize bytes.
    if (size > kMaxNameSize) {
      CMLOG('e', 0, "%s: name of %u bytes at offset %llu; reading stops.", FileName().c_str(), size,
            static_cast<unsigned long long>(reader.Position()));
      *state = State::Partial;
      return -1;
    }
    unsigned char scrambled[kMaxNameSize];
    unsigned char countBytes[4];
    if (!reader.ReadExact(scrambled, size) || !reader.ReadExact(countBytes, 4)) {
      if (reader.Failed()) {
        CMLOG('e', errno, "%s cannot be read.", FileName().c_str());
        *state = State::Unreadable;
        m_entries.clear();
        return -1;
      }
      CMLOG('e', 0, "%s ends inside an entry at offset %llu.", FileName().c_str(),
            static_cast<unsigned long long>(reader.Position()));
      *state = State::Partial;
      return 0;
    }
    unsigned char plain[kMaxNameSize];
    m_kind.unscramble(size, scrambled, plain);
    // The limit doubles as a bit mask: with 0xFFFF a stored 0x00010003 becomes id 3.
    const uint32_t id = storedId & m_kind.maxId;
    if (id == 0) {
      CMLOG('e', 0, "%s: entry with id 0 skipped.", FileName().c_str());
      *state = State::Partial;
      continue;
    }
    const int32_t count = static_cast<int32_t>(ReadU32(countBytes));
    // The first entry with an id wins; later duplicates are skipped.
    if (m_entries.count(id)) {
      *state = State::Partial;
      continue;
    }
    try {
      auto entry = std::make_unique<COwnerSection>(std::string(reinterpret_cast<char*>(plain), size));
      // A new entry already has one reference, so a stored count of 3 adds two more.
      for (int32_t i = 1; i < count; ++i) entry->Add();
      m_entries.emplace(id, std::move(entry));
    } catch (const std::bad_alloc&) {
      CMLOG('e', 0, "new COwnerSection() failed.");
      *state = State::Unreadable;
      return -1;
    }
  }
}

bool CNameList::Serialize(std::string* bytes) const {
  bytes->clear();
  for (const auto& [id, entry] : m_entries) {
    const std::string& data = entry->GetUtf8Data();
    unsigned char buffer[8 + kMaxNameSize + 4];
    const size_t size = data.size();  // never above kMaxNameSize: every way in cuts or refuses
    PutU32(buffer, id);
    PutU32(buffer + 4, static_cast<uint32_t>(size));
    m_kind.scramble(size, reinterpret_cast<const unsigned char*>(data.data()), buffer + 8);
    PutU32(buffer + 8 + size, static_cast<uint32_t>(entry->GetCount()));
    // Two 4-byte head fields and the 4-byte count make 12, so a 5-byte name takes 17 bytes.
    bytes->append(reinterpret_cast<const char*>(buffer), 12 + size);
  }
  return true;
}
