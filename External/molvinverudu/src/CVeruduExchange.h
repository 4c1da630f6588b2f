// One command sent over HTTP and its answer frames collected, with the callbacks, the cancel
// query and the time-outs served while it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CAnswerArray.h"
#include "VeruduTransport.h"
#include "ZephWire.h"

struct VeruduSettings {
  uint32_t port = 80;
  // Longest wait for the first byte of the answer and longest silence while sending or
  // receiving; also how long an answer may stay below kFloorBytesPerSecond. An answer that keeps
  // coming fast enough may take as long as it needs (the size caps still hold).
  uint32_t responseTimeoutMs = 30000;
  // Most memory the answer frames of one command may take; an answer that would take more is
  // refused.
  uint64_t maxAnswerBytes = zephwire::kMaxAnswerMemory;
};

class CVeruduExchange {
 public:
  // Slower than this for a whole response time-out, a peer is trickling rather than answering.
  static constexpr uint64_t kFloorBytesPerSecond = 1024;

  CVeruduExchange(const VeruduSettings& settings, const _tagConnectInfo& connectInfo,
                  const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount);
  ~CVeruduExchange();
  CVeruduExchange(const CVeruduExchange&) = delete;
  CVeruduExchange& operator=(const CVeruduExchange&) = delete;

  // Transport code; on success the answers (free each with zephwire::FreeSpecContents). A failure
  // writes one library-log record: the address, the reason and the code.
  uint32_t Run(const _tagCmdSpec& command, const std::string& xml, CAnswerArray* responses);

 private:
  using Clock = std::chrono::steady_clock;
  static size_t ReadBody(char* out, size_t size, size_t count, void* self);
  static size_t WriteBody(char* in, size_t size, size_t count, void* self);
  static size_t WriteHeader(char* in, size_t size, size_t count, void* self);
  void Received(size_t bytes);
  size_t Read(char* out, size_t max);
  size_t Fill(char* out, size_t max);
  size_t Write(const char* in, size_t size);
  bool PrepareBody(const _tagCmdSpec& command, const std::string& xml);
  uint32_t Call(uint32_t kind, const _tagCmdSpec* response);
  bool CancelRequested() const;
  std::string Url() const;
  // The first failure wins; `reason` is ours or libcurl's text, never data of the exchange.
  void Fail(uint32_t code, std::string reason) {
    if (m_code != VERUDU_OK) return;
    m_code = code;
    m_reason = std::move(reason);
  }
  uint32_t Finish();

  VeruduSettings m_settings;
  _tagConnectInfo m_connect;
  const tagVERUDU_CALLBACK_INFO* m_callbacks;
  uint32_t m_callbackCount;

  std::string m_prefix;  // frame header and XML text
  size_t m_prefixSent = 0;
  const uint8_t* m_block = nullptr;  // application data held in memory
  std::FILE* m_file = nullptr;       // or read from a file in blocks
  std::vector<uint8_t> m_fileBlock;
  size_t m_blockSize = 0, m_blockSent = 0;
  uint64_t m_dataLeft = 0;
  bool m_uploadDone = false;

  zephwire::CFrameReader m_reader;
  CAnswerArray* m_responses = nullptr;
  uint64_t m_received = 0;
  uint64_t m_stored = 0;  // bytes the answers take in memory, frame records included
  Clock::time_point m_lastActivity;
  // The answer's rate is judged over windows of one response time-out from its first byte.
  bool m_answering = false;
  Clock::time_point m_windowStart;
  uint64_t m_windowBytes = 0;
  uint32_t m_code = VERUDU_OK;
  std::string m_reason;
};
