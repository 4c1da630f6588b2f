#include "CNamedPipeBase.h"

#include <vector>

#include "CPipeDictionary.h"
#include "MacUtility.h"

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

void CNamedPipeBase::Close() {
  m_readPipe.reset();
  m_writePipe.reset();
  m_connected = false;
}

bool CNamedPipeBase::Receive(CPipeData* data) {
  if (!data) {
    m_result = PIPE_RESULT_INVALID_PARAMETER;
    return false;
  }
  data->ClearData();
  if (!IsInboundConnecting()) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  return ReadData(data);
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
  std::vector<unsigned char> scratch(m_inBufferSize);
  unsigned count = 0;
  unsigned limit = m_boundedReceive ? m_communicationTimeout : CNamedPipe::kNoLimit;
  if (!m_readPipe->Read(scratch.data(), m_inBufferSize, &count, limit) || count == 0) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  if (!data->SetData(scratch.data(), count)) {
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
  if (!m_writePipe->Write(data.GetData(), length, written)) {
    m_result = PIPE_RESULT_IO_FAILED;
    return false;
  }
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

PIPE_RESULT CNamedPipeBase::ConvertToPipeResult(unsigned error) {
  return CPipeDictionary::ConvertToPipeResult(static_cast<int>(error));
}

unsigned long CNamedPipeBase::GetLastSystemError() { return GetLastError(); }
