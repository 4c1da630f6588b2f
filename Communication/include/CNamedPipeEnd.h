// Joins a channel interface with the shared pipe-end logic: the operations both declare are
// answered by CNamedPipeBase.
#pragma once

#include "CNamedPipeBase.h"

// Interface and CNamedPipeBase each declare these virtual functions on their own, and inheriting
// both does not let one answer for the other. Without the forwarding overrides the interface's
// pure functions would stay open.
template <typename Interface>
class CNamedPipeEnd : public Interface, public CNamedPipeBase {
 public:
  using CNamedPipeBase::CNamedPipeBase;

  // The class name before the call matters here and below: an unqualified call would reach this
  // override again and recurse without end.
  bool IsConnected() const override { return CNamedPipeBase::IsConnected(); }
  void SetConnectionTimeout(unsigned milliseconds) override { CNamedPipeBase::SetConnectionTimeout(milliseconds); }
  void SetCommunicationTimeout(unsigned milliseconds) override {
    CNamedPipeBase::SetCommunicationTimeout(milliseconds);
  }
  bool Receive(CPipeData* data) override { return CNamedPipeBase::Receive(data); }
  bool Send(const CPipeData& data, unsigned* bytesWritten) override { return CNamedPipeBase::Send(data, bytesWritten); }
  unsigned GetInBufferSize() const override { return m_inBufferSize; }
  unsigned GetOutBufferSize() const override { return m_outBufferSize; }
  PIPE_RESULT GetResult() const override { return CNamedPipeBase::GetResult(); }
  void ClearResult() override { CNamedPipeBase::ClearResult(); }
};
