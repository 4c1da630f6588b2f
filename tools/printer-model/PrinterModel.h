// An in-process model of one printer's job-log service, for tests and the printer simulator:
// the printer's state and the answers it gives to one command, including the login challenge,
// the login check and the encrypted, chunked record transfer.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "node_t.h"

namespace printer_model {

// One command or one response: service, command name, top-level elements, application data.
struct Message {
  std::string service;
  std::string operation;
  node_list params;
  std::vector<uint8_t> appData;

  // The text of the first top-level element so named; null when there is none.
  const std::string* find(const std::string& name) const;
};

struct FieldDefinition {
  std::string name;
  std::string type;
  std::string unit;  // empty: none
  bool meta = false;
  uint32_t factor = 0;  // the value is the physical one times this; 0: not sent
};

// Switches that make the printer misbehave in one way each.
struct Faults {
  bool upperCaseChallenge = false;  // the challenge comes in capitals
  bool acceptChallengeRequest = false;  // the challenge request is answered OK
  bool corruptCheckValue = false;   // every data answer's check text is wrong
  bool omitCheckValue = false;      // data answers carry no check text
  bool extraRecord = false;         // one record more than asked (a whole log: its first again)
  uint32_t undecryptableRecord = 0;  // this record number goes out one byte short: no key decrypts it
};

struct PrinterState {
  std::string adminPassword;  // empty: the printer has none
  std::string mac = "00:1B:A9:12:34:56";
  int32_t utcOffsetSeconds = 0;  // printer clock minus UTC, positive east
  uint32_t maxRecordNumber = 9999;  // numbers run 1 to this and then wrap to 1
  uint32_t capacity = 100;           // records kept; the oldest go first
  std::deque<std::string> records;  // plain CSV records, oldest first
  uint32_t oldestRecord = 1;        // number of records.front()
  std::vector<FieldDefinition> fields;
  std::string defaultMode = "on";  // empty: not reported
  uint64_t chunkSize = 4096;  // bytes of record data per ReceiveData answer; 0: one answer
  uint32_t cipherMode = 4;
  uint32_t keyRow = 9;
  Faults faults;

  // Number of the newest record (the one before oldestRecord when there is none).
  uint32_t newestRecord() const;
  // Appends a record under the next number, dropping the oldest beyond the capacity.
  void addRecord(const std::string& csv);
  // The record of that number; null when the printer does not hold it.
  const std::string* record(uint32_t number) const;
  // 14-digit time stamp of the printer's clock for a UTC time.
  std::string localTimestamp(std::time_t utc) const;
};

class PrinterModel {
 public:
  explicit PrinterModel(PrinterState state = {});

  // The responses the printer sends for one command, in order; a ReceiveData gives one response
  // per chunk. `now` is the printer's clock (UTC seconds); 0 takes the system clock.
  std::vector<Message> answer(const Message& command, std::time_t now = 0);

  PrinterState& state() { return m_state; }
  // The job id of the open resource; empty when none is open.
  const std::string& openJobId() const { return m_jobId; }
  // Ends the open job-log session without its EndResource (a client that went away).
  void abandonJob() {
    m_jobId.clear();
    m_jobDescription.clear();
  }
  // The challenge handed out last (kept for tests that check it never leaks).
  const std::string& lastChallenge() const { return m_lastChallenge; }

 private:
  Message challengeAnswer(const Message& command);
  // Empty when the login is good or none is needed; else the refusal.
  std::vector<Message> checkLogin(const Message& command, std::time_t now);
  Message capabilityAnswer(const Message& command) const;
  Message statusAnswer(const Message& command) const;
  Message startResource(const Message& command);
  std::vector<Message> receiveData(const Message& command);
  Message endResource(const Message& command);

  PrinterState m_state;
  std::string m_challenge;
  std::string m_lastChallenge;
  std::string m_challengeJobDescription;
  std::time_t m_challengeTime = 0;
  std::string m_jobId;
  std::string m_jobDescription;
  uint32_t m_nextJobId = 1000;
};

// A response with "zeph:response" and "zeph:response_detail" first.
Message Reply(const Message& command, const char* response, const char* detail);

}  // namespace printer_model
