/*
 * Carries whole messages over a FIFO pair, inbound and outbound, for both the client and the
 * server end. WriteData puts a length header before each message, and ReadData rebuilds the
 * message by going through ReadExactly and ReadSome, which drain m_readAhead before touching the
 * pipe. Session marks separate one client's bytes from another's: FindSessionMark skips to a mark
 * and stores whatever it read beyond it in m_readAhead. The derived classes open the pipes and set
 * m_session, m_awaitingMark and m_nextSessionMarked, which decide how ReadData begins.
 */
#include "CNamedPipeBase.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "CPipeDictionary.h"
#include "MacUtility.h"

// A null name becomes an empty one, and an empty name means that direction does not exist. The two
// flags read the stored names, so the class must declare the names before the flags.
CNamedPipeBase::CNamedPipeBase(const char* inboundName, const char* outboundName, bool flag,
                               unsigned inBufferSize, unsigned outBufferSize, void* event,
                               unsigned connectionTimeout, unsigned communicationTimeout)
    : m_inboundName(inboundName ? inboundName : ""),
      m_outboundName(outboundName ? outboundName : ""),
      m_hasInbound(!m_inboundName.empty()),
      m_hasOutbound(!m_outboundName.empty()),
      m_inBufferSize(inBufferSize),
      m_outBufferSize(outBufferSize),
      m_connectionTimeout(connectionTimeout),
      m_communicationTimeout(communicationTimeout),
      m_flag(flag),
      m_event(event) {}

CNamedPipeBase::~CNamedPipeBase() = default;

// Read-ahead and both mark flags go with the pipes; left behind, they would make the next session
// start with old bytes or refuse to read.
void CNamedPipeBase::Close() {
  m_readPipe.reset();
  m_writePipe.reset();
  m_connected = false;
  m_readAhead.clear();
  m_awaitingMark = false;
  m_nextSessionMarked = false;
}

bool CNamedPipeBase::Receive(CPipeData* data) {
  if (!data) {
    m_result = PIPE_RESULT_INVALID_PARAMETER;
    return false;
  }
  // The wipe comes before the connection check, so a refused receive leaves no bytes of an earlier
  // message.
  data->ClearData();
  if (!IsInboundConnecting()) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  return ReadData(data);
}

// A FIFO keeps no message boundaries: two messages written in a row can arrive in one read. So
// every message travels as a 4-byte little-endian length and its bytes, in one write that stays
// within PIPE_BUF (and so is never interleaved with another writer's).
namespace {

constexpr unsigned kFrameHeader = 4;
// 4096 - 4 = 4092 bytes of message at most.
constexpr unsigned kLargestFrame = 4096 - kFrameHeader;

// A session mark: eight bytes no frame header or text begins with (read as a length, the first
// four are far above any frame), then the session id.
constexpr unsigned char kMark[8] = {0xFF, 0xFE, 'z', 'v', 'S', 'E', 'S', 0xFF};
// 8 mark bytes + 16 id bytes = 24.
constexpr unsigned kMarkSize = sizeof kMark + 16;

}  // namespace

// Each draw fills four bytes, so the id size must be a multiple of four; the 16 bytes take four
// draws.
CNamedPipeBase::SessionId CNamedPipeBase::NewSessionId() {
  SessionId id;
  std::random_device random;
  for (size_t i = 0; i < id.size(); i += 4) {
    const unsigned value = random();
    for (size_t j = 0; j < 4; ++j) id[i + j] = static_cast<unsigned char>(value >> (8 * j));
  }
  return id;
}

// A partial write counts as failure. m_result is left alone, so the caller picks the code to
// report.
bool CNamedPipeBase::WriteSessionMark(const SessionId& id) {
  unsigned char mark[kMarkSize];
  std::memcpy(mark, kMark, sizeof kMark);
  std::memcpy(mark + sizeof kMark, id.data(), id.size());
  unsigned sent = 0;
  return m_writePipe && m_writePipe->Write(mark, kMarkSize, &sent) && sent == kMarkSize;
}

// One call never mixes the two sources: with 10 bytes held and 24 wanted it returns 10, and the
// caller asks again. The limit applies to pipe reads only.
bool CNamedPipeBase::ReadSome(unsigned char* buffer, unsigned size, unsigned* count, unsigned limit) {
  if (!m_readAhead.empty()) {
    *count = std::min<unsigned>(size, static_cast<unsigned>(m_readAhead.size()));
    std::copy(m_readAhead.begin(), m_readAhead.begin() + *count, buffer);
    m_readAhead.erase(m_readAhead.begin(), m_readAhead.begin() + *count);
    return true;
  }
  return m_readPipe->Read(buffer, size, count, limit);
}

// A count of zero is end of input and fails the read; bytes already taken are not put back.
bool CNamedPipeBase::ReadExactly(unsigned char* buffer, unsigned size, unsigned limit) {
  for (unsigned done = 0; done < size;) {
    unsigned count = 0;
    if (!ReadSome(buffer + done, size - done, &count, limit) || count == 0) return false;
    done += count;
  }
  return true;
}

CNamedPipeBase::MarkSearch CNamedPipeBase::FindSessionMark(unsigned limit, SessionId* id) {
  std::vector<unsigned char> window;
  for (;;) {
    auto at = std::search(window.begin(), window.end(), std::begin(kMark), std::end(kMark));
    // If the id has not fully arrived, the window stays untrimmed and more is read.
    if (at != window.end() && window.end() - at >= static_cast<long>(kMarkSize)) {
      std::copy(at + sizeof kMark, at + kMarkSize, id->begin());
      // What follows the mark is the new session's: it is read before the FIFO.
      m_readAhead.insert(m_readAhead.begin(), at + kMarkSize, window.end());
      return MarkSearch::kFound;
    }
    if (at == window.end() && window.size() >= sizeof kMark) {
      // Seven bytes stay, the most a mark's eight-byte opening can have shown without being
      // complete.
      window.erase(window.begin(), window.end() - (sizeof kMark - 1));  // a mark may span two reads
    }
    unsigned char chunk[512];
    unsigned count = 0;
    if (!ReadSome(chunk, sizeof chunk, &count, limit)) return MarkSearch::kFailed;
    if (count == 0) return MarkSearch::kEndOfInput;
    window.insert(window.end(), chunk, chunk + count);
  }
}

// Once the next client's mark has been read, the bytes held belong to that client and must
// survive.
void CNamedPipeBase::EndSession() {
  if (!m_nextSessionMarked) m_readAhead.clear();
}

bool CNamedPipeBase::ReadData(CPipeData* data) {
  if (!m_readPipe || m_inBufferSize == 0) {
    m_result = PIPE_RESULT_NOT_OPEN;
    return false;
  }
  if (!data->IsAllocated()) {
    m_result = PIPE_RESULT_INVALID_PARAMETER;
    return false;
  }
  const unsigned limit = m_boundedReceive ? m_communicationTimeout : CNamedPipe::kNoLimit;
  // After the next client's mark, nothing more belongs to this session.
  if (m_nextSessionMarked) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  // Each mark found is compared with this client's own id, and the search goes on until they
  // match.
  while (m_awaitingMark) {
    SessionId id{};
    if (FindSessionMark(limit, &id) != MarkSearch::kFound) {
      m_result = PIPE_RESULT_IO_FAILED;
      return false;
    }
    m_awaitingMark = id != m_session;  // an answer to an earlier client is passed over
  }
  unsigned char header[kFrameHeader];
  if (!ReadExactly(header, kFrameHeader, limit)) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  // A mark where a header should be means another client has begun. This receive fails, but the
  // new id is kept in m_session so that the server's Listen can answer it without searching again.
  if (std::equal(header, header + kFrameHeader, kMark)) {
    unsigned char rest[kMarkSize - kFrameHeader];
    if (ReadExactly(rest, sizeof rest, limit) && std::equal(rest, rest + sizeof kMark - kFrameHeader, kMark + kFrameHeader)) {
      std::copy(rest + sizeof kMark - kFrameHeader, rest + sizeof rest, m_session.begin());
      m_nextSessionMarked = true;
    }
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  // Bytes 2C 01 00 00 give 0x2C + (0x01 << 8) = 44 + 256 = 300. The top byte is cast first because
  // shifting it as an int could reach the sign bit.
  const unsigned length = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<unsigned>(header[3]) << 24);
  if (length == 0 || length > kLargestFrame) {
    m_result = PIPE_RESULT_IO_FAILED;  // not one of our frames: the stream cannot be trusted
    return false;
  }
  std::vector<unsigned char> message(length);
  if (!ReadExactly(message.data(), length, limit)) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  // A message larger than the receive buffer is consumed whole, so the next one still arrives.
  if (length > m_inBufferSize || !data->SetData(message.data(), length)) {
    m_result = PIPE_RESULT_TOO_LARGE;
    return false;
  }
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

bool CNamedPipeBase::Send(const CPipeData& data, unsigned* written) {
  if (!written) {
    m_result = PIPE_RESULT_INVALID_PARAMETER;
    return false;
  }
  if (!IsOutboundConnecting()) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  return WriteData(data, written);
}

bool CNamedPipeBase::WriteData(const CPipeData& data, unsigned* written) {
  if (!m_writePipe || m_outBufferSize == 0) {
    m_result = PIPE_RESULT_NOT_OPEN;
    return false;
  }
  unsigned length = data.GetNumberOfEffectiveBytes();
  if (length == 0 || length > m_outBufferSize || !data.GetData()) {
    m_result = PIPE_RESULT_INVALID_PARAMETER;
    return false;
  }
  *written = 0;
  if (length > kLargestFrame) {
    m_result = PIPE_RESULT_INVALID_PARAMETER;
    return false;
  }
  std::vector<unsigned char> frame(kFrameHeader + length);
  // Lowest byte first, as ReadData expects: 300 becomes 2C 01 00 00.
  for (unsigned i = 0; i < kFrameHeader; ++i) frame[i] = static_cast<unsigned char>(length >> (8 * i));
  std::copy(data.GetData(), data.GetData() + length, frame.begin() + kFrameHeader);
  unsigned sent = 0;
  // The count sent includes the header, while the caller is told the message length alone.
  if (!m_writePipe->Write(frame.data(), static_cast<unsigned>(frame.size()), &sent) || sent != frame.size()) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  *written = length;
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

PIPE_RESULT CNamedPipeBase::ConvertToPipeResult(unsigned error) {
  return CPipeDictionary::ConvertToPipeResult(static_cast<int>(error));
}

unsigned long CNamedPipeBase::GetLastSystemError() { return GetLastError(); }
