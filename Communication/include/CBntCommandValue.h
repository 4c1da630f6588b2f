// The texts read from a command document, before they are checked against the message tables.
#pragma once

#include <cstdint>
#include <string>

struct CBntCommandValue {
  std::string messageType;
  std::string messagePriority;
  bool isReply = false;
  std::string processId;
  std::string printerId;
  std::string ifType;
  std::string address;
  std::string password;
  std::string usbRetryCount;
  std::string usbRetryInterval;
  std::string commRetryCount;
  std::string commRetryInterval;
  std::string eventName;
  uint32_t locationId = 0;
  int32_t nicIndex = 0;
};
