/*
 * Loads, holds and writes a 32-byte file: 16 bytes of magic, 4 of version and 12 reserved.
 * ReadDbVer loads the version and tells m_form how the file was found, and PreCommit gives m_form
 * the bytes the file should hold now. WriteDbVer writes the same layout directly, without going
 * through m_form.
 */
#include "CJobLogDbVer.h"

#include <cerrno>
#include <cstring>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileReader.h"
#include "CDBFileWriter.h"
#include "FileLayer.h"

namespace {

constexpr unsigned char kMagic[16] = {0x31, 0xC5, 0xD1, 0x92, 0xED, 0x3C, 0x4D, 0xC1,
                                      0xBC, 0x45, 0xE6, 0x7B, 0xF1, 0xAB, 0x1E, 0x4A};
constexpr size_t kReservedSize = 12;

}  // namespace

CJobLogDbVer::CJobLogDbVer(const std::string& folder) {
  ChangeDBPath(folder);
  ReadDbVer();
}

void CJobLogDbVer::ChangeDBPath(const std::string& folder) {
  m_folder = folder;
  m_filePath = CDBFile::Join(folder, kFileName);
}

int CJobLogDbVer::ReadDbVer() {
  CDBStoredForm::ReadState state = CDBStoredForm::ReadState::Whole;
  const int result = ReadVersion(&state);
  // Serialize runs after the read, so m_form gets the bytes of the version just loaded, or of the
  // one already in memory when the read failed.
  m_form.SetRead(state, Serialize());
  return result;
}

std::string CJobLogDbVer::Serialize() const {
  std::string bytes(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
  // Lowest byte first, as ReadVersion puts it together: version 2 is stored as 2, 0, 0, 0.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(m_version >> (8 * i)));
  bytes.append(kReservedSize, '\0');
  return bytes;
}

// The state starts as Partial, so a short file or a wrong magic counts as damage. A read error
// makes it Unreadable instead, and a failed open takes its state from errno.
int CJobLogDbVer::ReadVersion(CDBStoredForm::ReadState* state) {
  using State = CDBStoredForm::ReadState;
  *state = State::Partial;
  if (m_folder.empty()) {
    CMLOG('e', 0, "m_JobLogDbVerFilePath is empty.");
    return -1;
  }
  CDBFileReader reader;
  if (!reader.Open(m_filePath)) {
    *state = CDBStoredForm::OpenFailure(errno);
    CMLOG('e', errno, "std::ifstream() failed.");
    return -1;
  }
  unsigned char magic[sizeof kMagic];
  if (!reader.ReadExact(magic, sizeof magic)) {
    if (reader.Failed()) *state = State::Unreadable;
    CMLOG('e', 0, "read(magicHeader) failed.");
    return -1;
  }
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
    CMLOG('e', 0, "mismatch magicHeader.");
    return -1;
  }
  unsigned char version[4];
  if (!reader.ReadExact(version, sizeof version)) {
    if (reader.Failed()) *state = State::Unreadable;
    CMLOG('e', 0, "read(version) failed.");
    return -1;
  }
  const uint32_t value = static_cast<uint32_t>(version[0]) | static_cast<uint32_t>(version[1]) << 8 |
              static_cast<uint32_t>(version[2]) << 16 | static_cast<uint32_t>(version[3]) << 24;
  unsigned char reserved[kReservedSize];
  if (!reader.ReadExact(reserved, sizeof reserved)) {
    if (reader.Failed()) *state = State::Unreadable;
    CMLOG('e', 0, "read(reserveArea) failed.");
    return -1;
  }
  // Only a whole file changes the version in memory.
  m_version = value;
  // Asking for one byte more shows whether the file ends after its 32 bytes. A longer file stays
  // Partial, yet its version is kept and the result is 0.
  char extra;
  if (reader.Read(&extra, 1) == 0 && !reader.Failed()) *state = State::Whole;
  if (reader.Failed()) *state = State::Unreadable;
  return 0;
}

// Flushes after each of the first two parts and finishes after the third, so an error is logged
// against the part that met it. The first failure ends the writing with -1.
int CJobLogDbVer::WriteDbVer() {
  if (m_folder.empty()) {
    CMLOG('e', 0, "m_JobLogDbVerFilePath is empty.");
    return -1;
  }
  CDBFileWriter writer(m_filePath);
  if (!writer.Open()) {
    CMLOG('e', errno, "std::ifstream() failed.");
    return -1;
  }
  if (!writer.Write(kMagic, sizeof kMagic) || !writer.Flush()) {
    CMLOG('e', errno, "write(rightMagic) failed.");
    return -1;
  }
  const unsigned char version[4] = {static_cast<unsigned char>(m_version), static_cast<unsigned char>(m_version >> 8),
                                    static_cast<unsigned char>(m_version >> 16),
                                    static_cast<unsigned char>(m_version >> 24)};
  if (!writer.Write(version, sizeof version) || !writer.Flush()) {
    CMLOG('e', errno, "write(m_version) failed.");
    return -1;
  }
  const unsigned char reserved[kReservedSize] = {};
  if (!writer.Write(reserved, sizeof reserved) || !writer.Finish()) {
    CMLOG('e', errno, "write(reserveArea) failed.");
    return -1;
  }
  return 0;
}

int CJobLogDbVer::PreCommit() {
  if (m_folder.empty()) {
    CMLOG('e', 0, "m_JobLogDbVerFilePath is empty.");
    return -1;
  }
  // The bytes are built anew from m_version, so a version set since the read is what m_form
  // compares and writes.
  return m_form.PreCommit(m_filePath, Serialize(), "CopyFile() Failed.");
}

int CJobLogDbVer::PostCommit(bool ok) {
  if (m_folder.empty()) {
    CMLOG('e', 0, "m_JobLogDbVerFilePath is empty.");
    return -1;
  }
  if (m_form.PostCommit(m_filePath, ok) != 0) {
    CMLOG('e', errno, "U_RENAME() failed. errno[%d]", errno);
    return -1;
  }
  return 0;
}

uint64_t CJobLogDbVer::GetVolume() const { return CDBFile::Size(m_filePath); }

void CJobLogDbVer::GetFileName(std::string* name) const {
  if (!name) {
    CMLOG('e', 0, "pName is NULL.");
    return;
  }
  *name = kFileName;
}
