// The ZEPH wire form shared by the network transport, the printer simulator and the scripted test
// transport: command trees rendered as XML text, XML parsed back into trees, and the
// length-prefixed frames that carry one tree and its application data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VeruduTransport.h"

namespace zephwire {

// Upper bounds on what a peer may send; anything larger is refused before it is stored.
constexpr uint32_t kMaxXmlSize = 4u << 20;
constexpr uint32_t kMaxAppDataSize = 64u << 20;
// One answer may hold any number of frames; its bytes are capped, and so is what its frames take
// in memory (each frame's record and tree counted, see StoredSize), so many tiny frames cannot
// cost more than a few large ones.
constexpr uint64_t kMaxAnswerSize = 256ull << 20;    // all frames of one answer together, as received
constexpr uint64_t kMaxAnswerMemory = 512ull << 20;  // and as held in memory (less: MaxAnswerBytes)
constexpr uint32_t kMaxDepth = 64;
constexpr uint32_t kMaxElements = 200000;

// The document element of a command and of one answer.
constexpr const char* kCommandRoot = "zeph:command";
constexpr const char* kAnswerRoot = "zeph:answer";

// XML text of the tree under `root` with service and operation as attributes. The prefixes
// "zeph" and "vcn" are always declared; the given namespaces come first.
std::string Render(const _tagCmdSpec& spec, const _tagXmlNameSpace* namespaces, uint32_t namespaceCount,
                   const char* root = kCommandRoot);

// Appends the text with the XML special characters escaped (also the quote and the white space
// that an attribute value would lose).
void Escape(const char* text, bool attribute, std::string* out);

// Parses a document without network access, DTD or entity expansion. With `item` null the
// document element must be `root` and is the one tree; otherwise every child element of `root`
// must be `item` and each is a tree. False for malformed or oversized text; *out is then empty.
// Free each tree with FreeSpecContents.
bool Parse(const char* xml, size_t size, const char* root, const char* item, std::vector<_tagCmdSpec>* out);

// Frees what Parse (or a copy made with malloc/strdup) hung on the tree, leaving it empty.
void FreeSpecContents(_tagCmdSpec* spec);
void FreeElements(_tagXmlElemKeyValue* elements, uint32_t count);

// Bytes a parsed tree takes in memory: its record, its element records and their texts, each
// allocation with what the heap adds to it.
uint64_t StoredSize(const _tagCmdSpec& spec);

// The text of the first top-level element of that name, or null.
const char* ParamText(const _tagCmdSpec& spec, const char* name);

// One frame: u32 XML length and u32 data length (both big-endian), the XML text, the data.
constexpr size_t kFrameHeaderSize = 8;
std::string FrameHeader(uint32_t xmlSize, uint32_t dataSize);

// Collects frames from a byte stream fed in pieces of any size.
class CFrameReader {
 public:
  enum Status { kNeedMore, kFrame, kError };
  // Appends bytes; call Next() until it stops answering kFrame.
  void Feed(const void* bytes, size_t size);
  // kFrame: a whole frame is available in Xml()/Data() until the next call.
  Status Next();
  const std::string& Xml() const { return m_xml; }
  const std::string& Data() const { return m_data; }
  // The data size the current frame header declares; valid once HeaderSeen().
  bool HeaderSeen() const { return m_haveHeader; }
  uint32_t DeclaredDataSize() const { return m_dataSize; }
  // True when no partial frame is pending.
  bool AtBoundary() const { return !m_haveHeader && m_buffer.size() == m_offset; }

 private:
  std::string m_buffer;
  size_t m_offset = 0;
  bool m_haveHeader = false;
  uint32_t m_xmlSize = 0, m_dataSize = 0;
  std::string m_xml, m_data;
};

}  // namespace zephwire
