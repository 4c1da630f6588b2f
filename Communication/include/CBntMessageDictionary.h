// The text forms of the message enumerations, as they travel in the documents.
#pragma once

#include <string>

#include "BntMessageTypes.h"

class CBntMessageDictionary {
 public:
  CBntMessageDictionary() = delete;

  // Key of the row whose text equals `text` exactly; -1 when none.
  static int ConvertToMessageType(const std::string& text);
  static int ConvertToMessagePriority(const std::string& text);
  static int ConvertToMessageResult(const std::string& text);
  static int ConvertToReplyResult(const std::string& text);

  // The row's text; "" when there is none.
  static std::string GetMessageResultString(BNT_MESSAGE_RESULT result);
  static std::string ConvertToReplyContent(BNT_MESSAGE_RETURN reply);

  // "usb", "ipv4", "ipv6", "bonjour" (exact); -1 for an empty text, -1 and a log record otherwise.
  static int ConvertToIfTypeValue(const std::string& text);
  // Index of the command-table row with that key; -1 when none.
  static int FindCommand(unsigned key);
};
