/*
 * Turns a command structure into namespaced XML and back, and splits a byte stream into frames
 * that carry such XML plus a block of raw data. Going out, Render nests and escapes the
 * parameters, and FrameHeader encodes the two payload sizes. Coming in, CFrameReader gathers bytes
 * through Feed and hands over one frame per successful Next, and Parse turns XML into a list of
 * commands under limits on size, depth and element count. The trees that Parse builds live on the
 * C heap, so their receiver has to release them with FreeSpecContents.
 */
#include "ZephWire.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ZephNamespace.h"

namespace zephwire {

namespace {

// ---- rendering ----

void WriteCData(const char* text, std::string* out) {
  std::string t = text ? text : "";
  *out += "<![CDATA[";
  // A CDATA section cannot contain ]]>, so the sequence is split over two sections. For a]]>b the
  // first section holds a]] and the second holds >b, which a parser joins back to the same text.
  // That is why at + 2 characters are erased and the > stays in t.
  for (size_t at; (at = t.find("]]>")) != std::string::npos; t.erase(0, at + 2)) {
    *out += t.substr(0, at + 2);
    *out += "]]><![CDATA[";
  }
  *out += t + "]]>";
}

// The structure keeps no positions between text and children, so the text goes out first. Content
// read as x, child, y is written as xy followed by the child. Names are not escaped and have to be
// valid XML names already.
void WriteElement(const _tagXmlElemKeyValue& e, std::string* out) {
  const char* name = e.name ? e.name : "";
  *out += "<";
  *out += name;
  for (uint32_t i = 0; e.attributes && i < e.attributeCount; ++i) {
    *out += " ";
    *out += e.attributes[i].name ? e.attributes[i].name : "";
    *out += "=\"";
    Escape(e.attributes[i].text, true, out);
    *out += "\"";
  }
  *out += ">";
  if (e.cdata) WriteCData(e.text, out);
  else Escape(e.text, false, out);
  for (uint32_t i = 0; e.children && i < e.childCount; ++i) WriteElement(e.children[i], out);
  *out += "</";
  *out += name;
  *out += ">";
}

// Prefixes that begin with xml are reserved, so longer ones such as xmlfoo are turned away too.
// Digits, dashes and dots may follow but not lead: a1 passes, 1a does not.
bool ValidPrefix(const char* prefix) {
  if (!prefix || !*prefix || std::strncmp(prefix, "xml", 3) == 0) return false;
  for (const char* p = prefix; *p; ++p)
    if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.')) return false;
  return std::isalpha(static_cast<unsigned char>(prefix[0])) || prefix[0] == '_';
}

// ---- parsing ----

std::string QualifiedName(const xmlChar* localName, xmlNs* ns) {
  std::string name = reinterpret_cast<const char*>(localName);
  if (ns && ns->prefix) name = std::string(reinterpret_cast<const char*>(ns->prefix)) + ":" + name;
  return name;
}

// One instance runs through a whole Parse call, so many small commands share the limit that a
// single large one has.
struct Budget {
  uint32_t elements = 0;
};

// On false the tree may be half built and nothing is freed here. That works because memset and
// calloc leave untouched pointers null, and a count is set only once its array exists, so
// FreeElements can release whatever is there.
bool FillElement(xmlNode* node, _tagXmlElemKeyValue* out, uint32_t depth, Budget* budget) {
  std::memset(out, 0, sizeof *out);
  // A parameter has depth 1, so kMaxDepth levels pass and the next one fails, which also bounds
  // the recursion.
  if (depth > kMaxDepth || ++budget->elements > kMaxElements) return false;
  out->name = strdup(QualifiedName(node->name, node->ns).c_str());
  std::string text;
  std::vector<xmlNode*> children;
  bool cdata = false;
  // Text pieces are joined even when elements stand between them, and a single CDATA piece marks
  // the joined text as cdata.
  for (xmlNode* c = node->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) children.push_back(c);
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
      text += reinterpret_cast<const char*>(c->content);
      cdata = cdata || c->type == XML_CDATA_SECTION_NODE;
    }
  }
  // Next to child elements, text made up of blanks is indentation and is dropped. In an element
  // without children the blanks are its value and stay.
  if (!children.empty() && text.find_first_not_of(" \t\r\n") == std::string::npos) text.clear();
  // Empty text stays "", so that readers tell an empty element from a missing one.
  out->text = strdup(text.c_str());
  out->cdata = cdata ? 1 : 0;
  if (!out->name || !out->text) return false;
  if (!children.empty()) {
    out->children = static_cast<_tagXmlElemKeyValue*>(std::calloc(children.size(), sizeof(_tagXmlElemKeyValue)));
    if (!out->children) return false;
    out->childCount = static_cast<uint32_t>(children.size());
    for (size_t i = 0; i < children.size(); ++i)
      if (!FillElement(children[i], &out->children[i], depth + 1, budget)) return false;
  }
  std::vector<xmlAttr*> attributes;
  for (xmlAttr* a = node->properties; a; a = a->next) attributes.push_back(a);
  if (!attributes.empty()) {
    out->attributes =
        static_cast<_tagXmlElemKeyValue*>(std::calloc(attributes.size(), sizeof(_tagXmlElemKeyValue)));
    if (!out->attributes) return false;
    out->attributeCount = static_cast<uint32_t>(attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i) {
      xmlChar* value = xmlNodeListGetString(node->doc, attributes[i]->children, 1);
      out->attributes[i].name = strdup(QualifiedName(attributes[i]->name, attributes[i]->ns).c_str());
      out->attributes[i].text = strdup(value ? reinterpret_cast<const char*>(value) : "");
      xmlFree(value);
      if (!out->attributes[i].name || !out->attributes[i].text) return false;
    }
  }
  return true;
}

// Cuts a long value to size - 1 characters; strncpy alone would leave out the final zero then. A
// missing attribute gives an empty field and is no error.
void CopyField(char* field, size_t size, const xmlChar* value) {
  std::strncpy(field, value ? reinterpret_cast<const char*>(value) : "", size - 1);
  field[size - 1] = '\0';
}

bool FillSpec(xmlNode* node, _tagCmdSpec* spec, Budget* budget) {
  *spec = _tagCmdSpec{};
  xmlChar* service = xmlGetProp(node, BAD_CAST "service");
  xmlChar* operation = xmlGetProp(node, BAD_CAST "operation");
  CopyField(spec->service, sizeof spec->service, service);
  CopyField(spec->operation, sizeof spec->operation, operation);
  xmlFree(service);
  xmlFree(operation);
  std::vector<xmlNode*> params;
  for (xmlNode* p = node->children; p; p = p->next)
    if (p->type == XML_ELEMENT_NODE) params.push_back(p);
  if (params.empty()) return true;
  spec->params = static_cast<_tagXmlElemKeyValue*>(std::calloc(params.size(), sizeof(_tagXmlElemKeyValue)));
  if (!spec->params) return false;
  spec->paramCount = static_cast<uint32_t>(params.size());
  for (size_t i = 0; i < params.size(); ++i)
    if (!FillElement(params[i], &spec->params[i], 1, budget)) return false;
  return true;
}

// Compares the prefix as the document spells it, not the namespace URI behind it.
bool NameIs(xmlNode* node, const char* qualified) {
  return node->type == XML_ELEMENT_NODE && QualifiedName(node->name, node->ns) == qualified;
}

}  // namespace

// A parser turns a literal tab or newline in an attribute into a space, so those are escaped there
// but not in element text. A carriage return is escaped in both, since parsers normalise it to a
// newline.
void Escape(const char* text, bool attribute, std::string* out) {
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += attribute ? "&quot;" : "\""; break;
      case '\t': *out += attribute ? "&#9;" : "\t"; break;
      case '\n': *out += attribute ? "&#10;" : "\n"; break;
      case '\r': *out += "&#13;"; break;
      default: *out += *p;
    }
  }
}

std::string Render(const _tagCmdSpec& spec, const _tagXmlNameSpace* namespaces, uint32_t namespaceCount,
                   const char* root) {
  // The first URI bound to a prefix wins. The caller's namespaces are bound first and so override
  // the two built-in ones, and no prefix is declared twice, which would make the document
  // malformed.
  std::vector<std::pair<std::string, std::string>> bound;
  auto bind = [&bound](const char* prefix, const char* uri) {
    if (!ValidPrefix(prefix) || !uri) return;
    for (const auto& b : bound)
      if (b.first == prefix) return;
    bound.emplace_back(prefix, uri);
  };
  for (uint32_t i = 0; namespaces && i < namespaceCount; ++i) bind(namespaces[i].prefix, namespaces[i].uri);
  bind(kZephCommonPrefix, kZephCommonNamespaceUri);
  bind(kZephVendorPrefix, kZephVendorNamespaceUri);

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
  out += root;
  for (const auto& [prefix, uri] : bound) {
    out += " xmlns:" + prefix + "=\"";
    Escape(uri.c_str(), true, &out);
    out += "\"";
  }
  // A field that is completely full may lack a final zero, so the length is bounded by the array.
  std::string service(spec.service, strnlen(spec.service, sizeof spec.service));
  std::string operation(spec.operation, strnlen(spec.operation, sizeof spec.operation));
  out += " service=\"";
  Escape(service.c_str(), true, &out);
  out += "\" operation=\"";
  Escape(operation.c_str(), true, &out);
  out += "\">";
  for (uint32_t i = 0; spec.params && i < spec.paramCount; ++i) WriteElement(spec.params[i], &out);
  out += "</";
  out += root;
  out += ">\n";
  return out;
}

// With item null the top element is itself the one command. With item given, every child element
// must bear that name, and a top element without children yields true and an empty list. On
// failure the commands read before the bad one are released as well.
bool Parse(const char* xml, size_t size, const char* root, const char* item, std::vector<_tagCmdSpec>* out) {
  out->clear();
  if (!xml || size == 0 || size > kMaxXmlSize || !root) return false;
  // libxml2 sets up its globals on first use, which is not safe from several threads at once.
  static std::once_flag ready;
  std::call_once(ready, xmlInitParser);
  // No NOENT, no DTDLOAD: entities stay unexpanded and no external file is read.
  xmlParserCtxt* context = xmlNewParserCtxt();
  if (!context) return false;
  xmlDoc* doc = xmlCtxtReadMemory(context, xml, static_cast<int>(size), "zeph.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // An undeclared prefix is only a warning to libxml2; for us the answer is malformed.
  bool wellFormed = context->wellFormed && context->nsWellFormed;
  xmlFreeParserCtxt(context);
  if (doc && !wellFormed) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  if (!doc) return false;
  xmlNode* top = xmlDocGetRootElement(doc);
  // A peer has no business sending a document type; refusing it keeps entity tricks out.
  bool ok = top && !doc->intSubset && !doc->extSubset && NameIs(top, root);
  Budget budget;
  if (ok && !item) {
    // The entry joins the list before it is filled, so that a command failing halfway is reached
    // by the cleanup at the end.
    out->emplace_back();
    ok = FillSpec(top, &out->back(), &budget);
  } else if (ok) {
    for (xmlNode* r = top->children; r && ok; r = r->next) {
      if (r->type != XML_ELEMENT_NODE) continue;
      if (!NameIs(r, item)) {
        ok = false;
        break;
      }
      out->emplace_back();
      ok = FillSpec(r, &out->back(), &budget);
    }
  }
  xmlFreeDoc(doc);
  if (!ok) {
    for (auto& spec : *out) FreeSpecContents(&spec);
    out->clear();
  }
  return ok;
}

void FreeElements(_tagXmlElemKeyValue* array, uint32_t count) {
  if (!array) return;
  for (uint32_t i = 0; i < count; ++i) {
    std::free(array[i].name);
    std::free(array[i].text);
    FreeElements(array[i].children, array[i].childCount);
    FreeElements(array[i].attributes, array[i].attributeCount);
  }
  std::free(array);
}

void FreeSpecContents(_tagCmdSpec* spec) {
  FreeElements(spec->params, spec->paramCount);
  std::free(spec->appData);
  spec->params = nullptr;
  spec->paramCount = 0;
  spec->appData = nullptr;
  spec->appDataSize = 0;
}

// Returns the first match among the top-level parameters. The pointer belongs to spec and ends
// with FreeSpecContents. In a parsed command null means absent, while an empty element gives an
// empty string.
const char* ParamText(const _tagCmdSpec& spec, const char* name) {
  for (uint32_t i = 0; spec.params && i < spec.paramCount; ++i)
    if (spec.params[i].name && std::strcmp(spec.params[i].name, name) == 0) return spec.params[i].text;
  return nullptr;
}

// The highest byte goes first whatever the machine's byte order: 300 is 0x12C and becomes 00 00 01
// 2C.
std::string FrameHeader(uint32_t xmlSize, uint32_t dataSize) {
  std::string h(kFrameHeaderSize, '\0');
  for (int i = 0; i < 4; ++i) {
    h[i] = static_cast<char>((xmlSize >> (24 - 8 * i)) & 0xFF);
    h[4 + i] = static_cast<char>((dataSize >> (24 - 8 * i)) & 0xFF);
  }
  return h;
}

void CFrameReader::Feed(const void* bytes, size_t size) {
  // Drop what earlier frames used, so the buffer holds at most one frame and a bit.
  if (m_offset > 0 && m_offset >= m_buffer.size() / 2) {
    m_buffer.erase(0, m_offset);
    m_offset = 0;
  }
  m_buffer.append(static_cast<const char*>(bytes), size);
}

// One Feed may complete several frames, so call this until it returns kNeedMore. m_xml and m_data
// are overwritten by the next frame.
CFrameReader::Status CFrameReader::Next() {
  size_t available = m_buffer.size() - m_offset;
  if (!m_haveHeader) {
    if (available < kFrameHeaderSize) return kNeedMore;
    auto u32 = [this](size_t at) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(m_buffer[m_offset + at + i]);
      return v;
    };
    m_xmlSize = u32(0);
    m_dataSize = u32(4);
    // The sizes are judged before the payload is awaited. On kError the offset stays put, so later
    // calls meet the same header and fail again.
    if (m_xmlSize == 0 || m_xmlSize > kMaxXmlSize || m_dataSize > kMaxAppDataSize) return kError;
    m_offset += kFrameHeaderSize;
    available -= kFrameHeaderSize;
    // Kept between calls, so that a payload arriving in pieces is not read as another header.
    m_haveHeader = true;
  }
  if (available < static_cast<size_t>(m_xmlSize) + m_dataSize) return kNeedMore;
  m_xml.assign(m_buffer, m_offset, m_xmlSize);
  m_data.assign(m_buffer, m_offset + m_xmlSize, m_dataSize);
  m_offset += static_cast<size_t>(m_xmlSize) + m_dataSize;
  m_haveHeader = false;
  return kFrame;
}

namespace {
// What an allocation of `bytes` takes from the heap: its header, rounded up to the heap's
// 16-byte steps, 32 bytes at least. Many tiny allocations cost far more than their bytes.
uint64_t Allocated(uint64_t bytes) { return std::max<uint64_t>(32, (bytes + 8 + 15) & ~uint64_t{15}); }

uint64_t ElementsSize(const _tagXmlElemKeyValue* elements, uint32_t count) {
  if (!elements || count == 0) return 0;
  // The array is one allocation and is rounded once, while the strings are rounded one by one. A
  // 1-byte string counts as 32, and one of 25 bytes as 48, since 25 + 23 is already a multiple of
  // 16.
  uint64_t size = Allocated(uint64_t{sizeof *elements} * count);
  for (uint32_t i = 0; i < count; ++i) {
    const _tagXmlElemKeyValue& e = elements[i];
    size += (e.name ? Allocated(std::strlen(e.name) + 1) : 0) + (e.text ? Allocated(std::strlen(e.text) + 1) : 0);
    size += ElementsSize(e.children, e.childCount) + ElementsSize(e.attributes, e.attributeCount);
  }
  return size;
}
}  // namespace

uint64_t StoredSize(const _tagCmdSpec& spec) { return sizeof spec + ElementsSize(spec.params, spec.paramCount); }

}  // namespace zephwire
