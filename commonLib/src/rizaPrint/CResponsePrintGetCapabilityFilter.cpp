/*
 * Pulls the printer's capabilities out of an answer the base class already holds, so the service
 * exchange must have run before a method here is called. One group of methods fills the capability
 * record with comma-separated lists and with element/attribute pairs. The other group takes a key,
 * lets get_papercap find the one matching element, and parses its text into the numbers of a
 * working _t_papercap. Texts placed in either record are heap copies that the caller releases,
 * also after a failure. No state is kept between calls, so the methods may run in any order.
 */
#include "CResponsePrintGetCapabilityFilter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CVeruduMng.h"
#include "admbase.h"
#include "comlog.h"
#include "pipico.h"

namespace {

// Cuts one piece out of the text. With "2100,2970" and index 1 the piece is "2970"; index 2 is
// past the end and gives RIZA_NO_RESPONSE. On failure the piece is left unchanged, and the two
// number readers return the code as it is.
int SeparatedPiece(const char* text, char separator, uint32_t index, std::string* piece) {
  if (!text) {
    COMLOG('e', 6, "Invalid Parameter");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  std::vector<std::string> pieces;
  admbase::split(text, separator, &pieces);
  if (index >= pieces.size()) {
    COMLOG('e', 8, "Failed to separate value. (%s) %u", text, index);
    return pipico::RIZA_NO_RESPONSE;
  }
  *piece = pieces[index];
  return pipico::RIZA_OK;
}

}  // namespace

// Splits first and converts second, so a missing piece and a piece that is not a decimal number
// both come back as RIZA_NO_RESPONSE; the log text tells them apart.
int get_separated_uint32(const char* text, char separator, uint32_t index, uint32_t* out) {
  std::string piece;
  int code = SeparatedPiece(text, separator, index, &piece);
  if (code != pipico::RIZA_OK) return code;
  if (!admbase::string10_to_uint32(piece.c_str(), out)) {
    COMLOG('e', 8, "Failed to string10_to_int32 (%s)", piece.c_str());
    return pipico::RIZA_NO_RESPONSE;
  }
  return pipico::RIZA_OK;
}

// Signed twin of the reader above, used for margins, where a value below zero must be accepted.
int get_separated_int32(const char* text, char separator, uint32_t index, int32_t* out) {
  std::string piece;
  int code = SeparatedPiece(text, separator, index, &piece);
  if (code != pipico::RIZA_OK) return code;
  if (!admbase::string10_to_int32(piece.c_str(), out)) {
    COMLOG('e', 8, "Failed to string10_to_int32 (%s)", piece.c_str());
    return pipico::RIZA_NO_RESPONSE;
  }
  return pipico::RIZA_OK;
}

// The record's pair pointers need not be 8-byte aligned: the reader fills locals.
int CResponsePrintGetCapabilityFilter::readPairs(const char* element, const char* attribute,
                                                 void* pairsField,
                                                 uint32_t* count) {
  // The pointer is copied into the record bytewise and whatever the code, so pairs allocated
  // before a failure still reach the record and its release function can free them. When nothing
  // matched, the record gets null and 0.
  ELEMENT_ATTRIBUTE_PAIR* local = nullptr;
  uint32_t n = 0;
  int code = get_element_attribute_1pair(element, attribute, &local, &n, true);
  std::memcpy(pairsField, &local, sizeof local);
  *count = n;
  return code;
}

// The pieces stay text in the order the printer lists them; get_separated_value owns the rules for
// absent and empty lists.
int CResponsePrintGetCapabilityFilter::get_inputbin(_tagPPCapabilityInfo* info) {
  return get_separated_value("zeph:inputbin", ',', &info->inputBins);
}
int CResponsePrintGetCapabilityFilter::get_physical_inputbin(_tagPPCapabilityInfo* info) {
  return get_separated_value("zeph:physicalinputbin", ',', &info->physicalInputBins);
}
int CResponsePrintGetCapabilityFilter::get_inputbin_logicalname(_tagPPCapabilityInfo* info) {
  return readPairs("zeph:inputbin_logical_name", "inputbin", &info->inputBinLogicalNames,
                   &info->inputBinLogicalNameCount);
}
// Uses the same element name as get_inputbin_logicalname. The attribute name alone separates the
// two lists, which works because the pair reader takes an element only if its single attribute has
// the requested name.
int CResponsePrintGetCapabilityFilter::get_physical_inputbin_logicalname(_tagPPCapabilityInfo* info) {
  return readPairs("zeph:inputbin_logical_name", "physicalinputbin", &info->physicalInputBinLogicalNames,
                   &info->physicalInputBinLogicalNameCount);
}
int CResponsePrintGetCapabilityFilter::get_inputbin_id(_tagPPCapabilityInfo* info) {
  return readPairs("zeph:inputbinid", "inputbin", &info->inputBinIds, &info->inputBinIdCount);
}
int CResponsePrintGetCapabilityFilter::get_physical_inputbin_id(_tagPPCapabilityInfo* info) {
  return readPairs("zeph:physicalinputbinid", "physicalinputbin", &info->physicalInputBinIds,
                   &info->physicalInputBinIdCount);
}
// Widths are stored as text pieces; no conversion to numbers happens at this point.
int CResponsePrintGetCapabilityFilter::get_roll_media_width(_tagPPCapabilityInfo* info) {
  return get_separated_value("zeph:roll_media_width", ',', &info->rollMediaWidths);
}
int CResponsePrintGetCapabilityFilter::get_papersize(_tagPPCapabilityInfo* info) {
  return get_separated_value("zeph:papersize", ',', &info->paperSizes);
}

// Setting both pointers to null makes a second call harmless and lets the same record be used for
// another query. The numeric fields keep their values.
void CResponsePrintGetCapabilityFilter::freePapercap(_t_papercap* cap) {
  std::free(cap->key);
  std::free(cap->text);
  cap->key = cap->text = nullptr;
}

// Reads the pairs of that element name, then moves the texts of the first match into the record
// instead of copying them again. The record must be zeroed before its first use, because a match
// frees the texts it held before. Without a match the record keeps its old content and the result
// is RIZA_NOT_FOUND.
int CResponsePrintGetCapabilityFilter::get_papercap(const char* key, const char* element, const char* attribute,
                                                    _t_papercap* cap) {
  ELEMENT_ATTRIBUTE_PAIR* pairs = nullptr;
  uint32_t count = 0;
  int code = get_element_attribute_1pair(element, attribute, &pairs, &count, true);
  // RIZA_EMPTY_VALUE means that at least one pair has an empty side. The other pairs are complete,
  // so one blank paper size must not hide the one being looked for.
  if (code != pipico::RIZA_OK && code != pipico::RIZA_EMPTY_VALUE) {
    freePairs(pairs, count);
    return code;
  }
  code = pipico::RIZA_NOT_FOUND;
  for (uint32_t i = 0; i < count; ++i) {
    // A pair's attribute field holds the attribute's value, such as the paper size, not its name.
    // It can be null, and strcmp must not see that.
    if (!pairs[i].attribute || std::strcmp(pairs[i].attribute, key) != 0) continue;
    freePapercap(cap);
    cap->key = pairs[i].attribute;
    cap->text = pairs[i].element;
    // Ownership has passed to the record. Without these nulls, freePairs below would free the
    // texts the record now points to.
    pairs[i].attribute = pairs[i].element = nullptr;
    code = pipico::RIZA_OK;
    break;
  }
  freePairs(pairs, count);
  return code;
}

// Looks up the element and parses its first two pieces: "2100,2970" gives first 2100 and second
// 2970, and further pieces are ignored. If the second piece fails, the first has already been
// written. The matched texts stay in the record on failure too, so the caller must call
// freePapercap either way.
int CResponsePrintGetCapabilityFilter::readPair(const char* key, const char* element, const char* attribute,
                                                char separator, uint32_t* first, uint32_t* second, _t_papercap* cap) {
  int code = get_papercap(key, element, attribute, cap);
  if (code != pipico::RIZA_OK) return code;
  if ((code = get_separated_uint32(cap->text, separator, 0, first)) != pipico::RIZA_OK) return code;
  return get_separated_uint32(cap->text, separator, 1, second);
}

// Writes width and height, the same two fields the printable-area readers use. A caller has to
// take the values out before it passes the record to one of those.
int CResponsePrintGetCapabilityFilter::get_papersize_size(const char* key, _t_papercap* cap) {
  return readPair(key, "zeph:papersize_size", "papersize", ',', &cap->width, &cap->height, cap);
}
// The printable areas share the size fields of the working record.
int CResponsePrintGetCapabilityFilter::get_printarea_border(const char* key, _t_papercap* cap) {
  return readPair(key, "zeph:printarea_border", "papersize", ',', &cap->width, &cap->height, cap);
}
int CResponsePrintGetCapabilityFilter::get_printarea_borderless(const char* key, _t_papercap* cap) {
  return readPair(key, "zeph:printarea_borderless", "papersize", ',', &cap->width, &cap->height, cap);
}
int CResponsePrintGetCapabilityFilter::get_printarea_duplex(const char* key, _t_papercap* cap) {
  return readPair(key, "zeph:printarea_duplex", "papersize", ',', &cap->width, &cap->height, cap);
}

namespace {

// The printer lists value 1 to 4; the record keeps them as 2, 1, 4, 3.
constexpr uint32_t kMarginOrder[4] = {1, 0, 3, 2};

}  // namespace

// Finds the element once and picks its four values in the record's order. The text "10,20,30,40"
// becomes margins {20, 10, 40, 30}, since kMarginOrder starts with index 1. A missing or
// unreadable value stops the loop, leaving the margins before it written.
static int ReadMargins(CResponsePrintGetCapabilityFilter* filter, const char* key, const char* element,
                       _t_papercap* cap) {
  int code = filter->get_papercap(key, element, "papersize", cap);
  if (code != pipico::RIZA_OK) return code;
  for (uint32_t i = 0; i < 4; ++i)
    if ((code = get_separated_int32(cap->text, ',', kMarginOrder[i], &cap->margins[i])) != pipico::RIZA_OK) return code;
  return pipico::RIZA_OK;
}

int CResponsePrintGetCapabilityFilter::get_margin_border(const char* key, _t_papercap* cap) {
  return ReadMargins(this, key, "zeph:margin_border", cap);
}
int CResponsePrintGetCapabilityFilter::get_margin_borderless(const char* key, _t_papercap* cap) {
  return ReadMargins(this, key, "zeph:margin_borderless", cap);
}
// The key is an input bin here, not a paper size, and the separator is a colon: "100:300" gives a
// minimum of 100 and a maximum of 300.
int CResponsePrintGetCapabilityFilter::get_papersize_custom_width(const char* key, _t_papercap* cap) {
  return readPair(key, "zeph:papersize_custom_width", "inputbin", ':', &cap->minCustomWidth, &cap->maxCustomWidth, cap);
}
int CResponsePrintGetCapabilityFilter::get_papersize_custom_height(const char* key, _t_papercap* cap) {
  return readPair(key, "zeph:papersize_custom_height", "inputbin", ':', &cap->minCustomHeight, &cap->maxCustomHeight,
                  cap);
}
// The text is not split. The caller takes it from the record's text field and then frees the
// record.
int CResponsePrintGetCapabilityFilter::get_availableinputbin(const char* key, _t_papercap* cap) {
  return get_papercap(key, "zeph:availableinputbin", "papersize", cap);
}
