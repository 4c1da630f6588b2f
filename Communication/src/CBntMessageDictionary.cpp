/*
 * Translates between enumeration values and document texts by searching small constant tables from
 * the top. Message types, priorities, results and replies each have their own table, while
 * interface names are found through the command table and then mapped to BNT_PRINTER_INTERFACE.
 * The tables never change, so the lookups share no mutable state.
 */
#include "CBntMessageDictionary.h"

#include <iterator>

#include "CCMLibLogger.h"

namespace {

struct Row {
  int key;
  const char* text;
};

// CBntMessage casts these keys straight to BNT_MESSAGE_TYPE, so they must equal its values. The
// texts are compared letter for letter, and a changed spelling would no longer match the peer's
// documents.
constexpr Row kMessageTypes[] = {{0, "ReqSatrt"}, {1, "get"}, {2, "ReqEnd"}, {3, "ReqResult"},
                                 {4, "RetResult"}, {5, "end"}, {6, "reply"}, {7, "ScheduledExport"}};
constexpr Row kPriorities[] = {{0, "normal"}, {1, "high"}};
constexpr Row kResults[] = {{0, "success_none"}, {1, "success_new"},  {2, "failure"},
                            {3, "unexecute"},    {4, "failure_incomp"}, {5, "lock_timeout"},
                            {6, "lock_timeout_incomp"}};
constexpr Row kReplies[] = {{0, "ok"}, {1, "ngcmd"}};
// Keyed by the command keys of the documents; only the interface rows are looked up by text.
constexpr Row kCommands[] = {{1, "get"},          {2, "end"},          {3, "ok"},          {4, "ngcmd"},
                             {5, "ngqueue"},      {6, "success_none"}, {7, "success_new"}, {8, "failure"},
                             {9, "unexecute"},    {10, "usb"},         {11, "ipv4"},       {12, "ipv6"},
                             {13, "bonjour"},     {22, "failure_incomp"}, {23, "lock_timeout"},
                             {24, "lock_timeout_incomp"}};

// The table size is deduced from the array, so rows can be added without keeping a count.
template <size_t N>
int KeyOf(const Row (&table)[N], const std::string& text) {
  for (const Row& r : table)
    if (text == r.text) return r.key;
  return -1;
}

template <size_t N>
std::string TextOf(const Row (&table)[N], int key) {
  for (const Row& r : table)
    if (r.key == key) return r.text;
  return {};
}

}  // namespace

int CBntMessageDictionary::ConvertToMessageType(const std::string& text) { return KeyOf(kMessageTypes, text); }

int CBntMessageDictionary::ConvertToMessagePriority(const std::string& text) { return KeyOf(kPriorities, text); }

int CBntMessageDictionary::ConvertToMessageResult(const std::string& text) { return KeyOf(kResults, text); }

int CBntMessageDictionary::ConvertToReplyResult(const std::string& text) { return KeyOf(kReplies, text); }

std::string CBntMessageDictionary::GetMessageResultString(BNT_MESSAGE_RESULT result) {
  return TextOf(kResults, result);
}

std::string CBntMessageDictionary::ConvertToReplyContent(BNT_MESSAGE_RETURN reply) { return TextOf(kReplies, reply); }

// An example: "ipv6" matches at command key 12, which FindCommand locates at index 11, and the
// result is BNT_PRINTER_INTERFACE_IPV6.
int CBntMessageDictionary::ConvertToIfTypeValue(const std::string& text) {
  if (text.empty()) return -1;
  static const struct {
    unsigned command;
    BNT_PRINTER_INTERFACE type;
  } kInterfaces[] = {{10, BNT_PRINTER_INTERFACE_USB},
                     {11, BNT_PRINTER_INTERFACE_IPV4},
                     {12, BNT_PRINTER_INTERFACE_IPV6},
                     {13, BNT_PRINTER_INTERFACE_BONJOUR}};
  for (const auto& i : kInterfaces) {
    int row = FindCommand(i.command);
    if (row >= 0 && text == kCommands[row].text) return i.type;
  }
  CMLOG('e', 0, "ConvertToValue_IfType():Illegal Type");
  return -1;
}

// The index and the key are different numbers: the keys jump from 13 to 22, so key 22 is found at
// index 13.
int CBntMessageDictionary::FindCommand(unsigned key) {
  for (size_t i = 0; i < std::size(kCommands); ++i)
    if (kCommands[i].key == static_cast<int>(key)) return static_cast<int>(i);
  return -1;
}
