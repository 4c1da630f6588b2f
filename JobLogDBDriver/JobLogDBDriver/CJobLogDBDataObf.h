// One record ready for storing: its names still as text, its bytes already scrambled.
#pragma once

#include <cstdint>
#include <string>

class CJobLogDBDataObf {
 public:
  // `data` (length bytes) stays the builder's and must outlive this record.
  CJobLogDBDataObf(std::string printerId, int64_t time, std::string section, std::string accountId2,
                   std::string owner, uint32_t fieldSetId, int32_t length, const unsigned char* data)
      : m_printerId(std::move(printerId)),
        m_time(time),
        m_section(std::move(section)),
        m_accountId2(std::move(accountId2)),
        m_owner(std::move(owner)),
        m_fieldSetId(fieldSetId),
        m_length(length),
        m_data(data) {}

  const std::string& GetPrinterId() const { return m_printerId; }
  int64_t GetExecTime() const { return m_time; }
  const std::string& GetSection() const { return m_section; }
  const std::string& GetAccountId2() const { return m_accountId2; }
  const std::string& GetOwner() const { return m_owner; }
  uint32_t GetFieldSetId() const { return m_fieldSetId; }
  int32_t GetLength() const { return m_length; }
  const unsigned char* GetData() const { return m_data; }

 private:
  std::string m_printerId;
  int64_t m_time;
  std::string m_section;
  std::string m_accountId2;
  std::string m_owner;
  uint32_t m_fieldSetId;
  int32_t m_length;
  const unsigned char* m_data;
};
