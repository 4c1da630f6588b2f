// molvinxmlpxd: the XML parser plug-in, over libxml2. See XmlPxdInterface.h for the contract.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "FileLayer.h"
#include "PluginExport.h"
#include "XmlPxdInterface.h"

namespace {

// These numbers are the error codes of the interface. Callers compare against them, so a value may
// not be renumbered; a new code needs a new number.
enum : unsigned {
  kOk = 0,
  kNone = 1,
  kBadArgument = 2,
  kParseFailed = 3,
  kNotSelected = 4,
  kNoMemory = 5,
  kUndeclaredPrefix = 6,
  kFileFailed = 7,
  kBadXPath = 8,
};

// The largest unsigned long, which no real text length reaches, so it cannot be mistaken for the 0
// of an empty text.
constexpr unsigned long kFailedLength = static_cast<unsigned long>(-1);

// Parsing reads nothing but the given bytes: no network, no external DTD, no entity expansion.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS;

// The document and what hangs off it: nodes taken out of the tree stay alive until the document
// goes, so that handles to them never dangle.
struct Document {
  // Owned: DeleteDoc frees it. Its _private field points back to this struct, which is how a bare
  // node finds its Document.
  xmlDocPtr doc = nullptr;
  // Raw bytes that may contain NULs, so the length comes from the string and not from a
  // terminator. Empty means that no application data is set.
  std::string appData;
  // Owning list of the roots of loose subtrees and of removed attributes. A node must be either
  // linked into a tree or listed here once: listed and linked it would be freed twice, neither and
  // it would leak.
  std::vector<xmlNodePtr> detached;
};

// What a node handle points to. Two handles may wrap the same node, so comparing handle addresses
// does not tell whether the nodes are the same. The wrapper does not own the node, and after
// DeleteDoc the pointer in it is dead, though the handle itself must still be freed.
struct Node {
  xmlNodePtr node;
};

#ifdef MOLVINXMLPXD_COUNT_HANDLES
// Goes up in Wrap and down wherever a wrapper is deleted, which is DeleteNode and the rollback in
// StoreHandles. A new place that deletes wrappers must count down too.
std::atomic<long> g_liveHandles{0};
#endif

void Set(unsigned* err, unsigned code) {
  if (err) *err = code;
}

// The one place where handles are made. It also sets err to success, so callers that end with Wrap
// need not do so. On failure the node is left as it is, and a change already made to the tree
// stays.
Node* Wrap(xmlNodePtr node, unsigned* err) {
  Node* handle = new (std::nothrow) Node{node};
  if (!handle) {
    Set(err, kNoMemory);
    return nullptr;
  }
#ifdef MOLVINXMLPXD_COUNT_HANDLES
  ++g_liveHandles;
#endif
  Set(err, kOk);
  return handle;
}

// Reads the handle without checking what it is: a document handle passed here would be misread as
// a Node.
xmlNodePtr Unwrap(const void* handle) { return handle ? static_cast<const Node*>(handle)->node : nullptr; }

// Turns a handle into an element, or null for a null handle and for any other kind of node, such
// as an attribute selected by an XPath. The exported functions rely on this as their argument
// check.
xmlNodePtr ElementOf(const void* handle) {
  xmlNodePtr n = Unwrap(handle);
  return n && n->type == XML_ELEMENT_NODE ? n : nullptr;
}

// Works for detached nodes as well, because unlinking a node leaves its doc pointer set.
Document* Owner(xmlNodePtr node) { return node && node->doc ? static_cast<Document*>(node->doc->_private) : nullptr; }

// Takes the node off the list without freeing it, for a node about to be linked into a tree. A
// node that is not listed, being still in the tree or inside a detached subtree, is no error.
void Forget(Document* owner, xmlNodePtr node) {
  if (!owner) return;
  auto it = std::find(owner->detached.begin(), owner->detached.end(), node);
  if (it != owner->detached.end()) owner->detached.erase(it);
}

// Call this before unlinking: if the list cannot grow, the node is then still in its tree and
// nothing has changed. The exception is caught here because callers reach this code through a C
// interface.
bool KeepDetached(xmlNodePtr node) {
  Document* owner = Owner(node);
  if (!owner) return false;
  try {
    owner->detached.push_back(node);
  } catch (...) {
    return false;
  }
  return true;
}

// True for UTF-8 text made only of characters XML 1.0 allows. Anything else would be saved as
// bytes that no parser reads back, so the whole file would be lost.
bool IsXmlText(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    // Code point gathered so far; extra is the number of continuation bytes the lead byte
    // announces. For C3 A9 the lead gives 3 and extra 1, and the next byte makes it 3 * 64 + 0x29
    // = 0xE9.
    unsigned cp;
    int extra;
    if (*p < 0x80) {
      cp = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1Fu;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0Fu;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07u;
      extra = 3;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < extra; ++i, ++p) {
      // This also stops at the terminator: a NUL is not a continuation byte, so a sequence cut off
      // at the end of the text is refused before anything past it is read.
      if ((*p & 0xC0) != 0x80) return false;
      cp = cp << 6 | (*p & 0x3Fu);
    }
    // Smallest code point that needs each length, indexed by extra. C0 80 decodes to 0, below the
    // 0x80 required of two bytes, and is refused.
    static constexpr unsigned kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra]) return false;  // overlong form
    // Tab, line feed and carriage return are the only control characters below 0x20 that pass. The
    // gaps leave out the surrogates D800 to DFFF as well as FFFE and FFFF, and the upper bound
    // stops four-byte forms beyond 10FFFF.
    const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    if (!allowed) return false;
  }
  return true;
}

// The name as written in the file, with its prefix. Searches by name compare this text, so they
// depend on the prefix and not on the namespace URI. Attributes may be passed too, since xmlAttr
// has its name and ns fields at the same place as xmlNode.
std::string QualifiedName(xmlNodePtr n) {
  std::string name;
  if (n->ns && n->ns->prefix) {
    name = reinterpret_cast<const char*>(n->ns->prefix);
    name += ':';
  }
  if (n->name) name += reinterpret_cast<const char*>(n->name);
  return name;
}

// Joins direct children only, in order: for <a>x<b>y</b>z</a> the result is "xz". Entity
// references are neither text nor CDATA and are skipped.
std::string OwnText(xmlNodePtr element) {
  std::string text;
  for (xmlNodePtr c = element->children; c; c = c->next) {
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
      text += reinterpret_cast<const char*>(c->content);
  }
  return text;
}

// With "idle" and a size of 3 this copies "id", adds the terminator and returns 2, with err 0. A
// cut text is not reported, and the cut may fall inside a UTF-8 character, so callers that need it
// whole ask for the length first and pass that plus one.
unsigned long CopyOut(const std::string& text, char* buffer, unsigned long size, unsigned* err) {
  Set(err, kOk);
  if (!buffer || size == 0) return text.size();
  unsigned long n = std::min<unsigned long>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

// Counterpart of ElementOf for attributes. The node pointer really addresses an xmlAttr here, so
// only the leading fields that both structs share may be read through it.
xmlNodePtr AttributeOf(const void* handle) {
  xmlNodePtr n = Unwrap(handle);
  return n && n->type == XML_ATTRIBUTE_NODE ? n : nullptr;
}

// The two-call getters: `text` of the node, or the failed length for a missing node.
template <typename Text>
unsigned long TextOf(xmlNodePtr node, Text text, char* buffer, unsigned long size, unsigned* err) {
  // The handle was already checked by ElementOf or AttributeOf, so null covers both a missing
  // handle and one of the wrong kind.
  if (!node) {
    Set(err, kBadArgument);
    return kFailedLength;
  }
  return CopyOut(text(node), buffer, size, err);
}

// Starts with n itself, then moves along its siblings, passing over text, comments and the like.
// Null in gives null out, so it can be called on an empty child list.
xmlNodePtr FirstElement(xmlNodePtr n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

// Takes ownership of doc in every case: on failure it is freed here, and the caller must not free
// it again.
Document* NewDocument(xmlDocPtr doc, unsigned* err) {
  Document* d = new (std::nothrow) Document;
  if (!d) {
    xmlFreeDoc(doc);
    Set(err, kNoMemory);
    return nullptr;
  }
  d->doc = doc;
  // Owner depends on this link; without it no node could be put on the detached list, and removing
  // or cloning would fail.
  doc->_private = d;
  Set(err, kOk);
  return d;
}

Document* Parse(const char* bytes, size_t length, const char* url, unsigned* err) {
  xmlInitParser();
  // xmlReadMemory takes the size as an int, so a larger length would be cut by the cast below.
  if (length > static_cast<size_t>(INT32_MAX)) {
    Set(err, kParseFailed);
    return nullptr;
  }
  xmlDocPtr doc = xmlReadMemory(bytes, static_cast<int>(length), url, nullptr, kParseOptions);
  // A document without a root element is refused as well, so each parsed document starts out with
  // one.
  if (!doc || !xmlDocGetRootElement(doc)) {
    if (doc) xmlFreeDoc(doc);
    Set(err, kParseFailed);
    return nullptr;
  }
  return NewDocument(doc, err);
}

// Returns an empty string when libxml2 produced no output. Callers take that as a failure, which
// is unambiguous because even a tiny document gives some text. Application data is not part of it.
std::string Serialize(const Document* d) {
  xmlChar* text = nullptr;
  int size = 0;
  // The last argument asks for indentation. It fits with parsing that drops blank text nodes, as
  // libxml2 does not indent inside an element that has text children.
  xmlDocDumpFormatMemoryEnc(d->doc, &text, &size, "UTF-8", 1);
  std::string out;
  if (text) {
    out.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    xmlFree(text);
  }
  return out;
}

// Resolves the namespace of a new element; false (err 6) for a prefix with no binding.
bool ResolveNamespace(xmlNodePtr parent, xmlNodePtr element, const std::string& prefix, const char* uri,
                      unsigned* err) {
  const xmlChar* p = prefix.empty() ? nullptr : reinterpret_cast<const xmlChar*>(prefix.c_str());
  // The search starts at the parent because the new element is not linked yet. A null prefix looks
  // for the default namespace.
  xmlNsPtr inScope = xmlSearchNs(parent->doc, parent, p);
  if (uri && *uri) {
    // Reusing a binding that already says the same avoids repeating the declaration on each child.
    if (inScope && inScope->href && std::strcmp(reinterpret_cast<const char*>(inScope->href), uri) == 0) {
      xmlSetNs(element, inScope);
      return true;
    }
    // Declared on the new element itself, so it hides another binding of the same prefix for this
    // subtree only and leaves the parent's names alone.
    xmlNsPtr ns = xmlNewNs(element, reinterpret_cast<const xmlChar*>(uri), p);
    if (!ns) {
      Set(err, kNoMemory);
      return false;
    }
    xmlSetNs(element, ns);
    return true;
  }
  // Without a URI, a name without a prefix skips this step and the element keeps no namespace.
  if (p) {
    if (!inScope) {
      Set(err, kUndeclaredPrefix);
      return false;
    }
    xmlSetNs(element, inScope);
  }
  return true;
}

// Shared by both element creators. The element is built and given its namespace while still loose,
// and linked to the parent as the last change, so a refusal or failure on the way leaves the tree
// as it was. The new element goes after the parent's existing children.
void* NewChild(void* parentHandle, const char* name, const char* value, const char* uri, unsigned* err) {
  xmlNodePtr parent = ElementOf(parentHandle);
  // The namespace name is written as it stands (libxml2 does not escape it), so markup in it is refused.
  if (!parent || !name || !*name || !IsXmlText(name) || (value && !IsXmlText(value)) ||
      (uri && (!IsXmlText(uri) || std::strpbrk(uri, "&<")))) {
    Set(err, kBadArgument);
    return nullptr;
  }
  std::string qname = name, prefix, local = name;
  // Splits at the first colon. "a:b:c" gives the local part "b:c", which the NCName check below
  // refuses, and "a:" is refused for its empty local part.
  if (size_t colon = qname.find(':'); colon != std::string::npos) {
    prefix = qname.substr(0, colon);
    local = qname.substr(colon + 1);
  }
  if (local.empty() || xmlValidateNCName(reinterpret_cast<const xmlChar*>(local.c_str()), 0) != 0 ||
      (!prefix.empty() && xmlValidateNCName(reinterpret_cast<const xmlChar*>(prefix.c_str()), 0) != 0)) {
    Set(err, kBadArgument);
    return nullptr;
  }
  // The namespace is passed as null because it can only be resolved once the prefix is known to be
  // valid.
  xmlNodePtr element = xmlNewDocNode(parent->doc, nullptr, reinterpret_cast<const xmlChar*>(local.c_str()), nullptr);
  if (!element) {
    Set(err, kNoMemory);
    return nullptr;
  }
  // A null and an empty value both give an element without a text node.
  if (value && *value) {
    // Raw text: escaped when written, never read as markup or entity references.
    xmlNodePtr text = xmlNewDocText(parent->doc, reinterpret_cast<const xmlChar*>(value));
    // Until it has been added, the text node belongs to this function and must be freed separately
    // from the element.
    if (!text || !xmlAddChild(element, text)) {
      if (text) xmlFreeNode(text);
      xmlFreeNode(element);
      Set(err, kNoMemory);
      return nullptr;
    }
  }
  if (!ResolveNamespace(parent, element, prefix, uri, err) || !xmlAddChild(parent, element)) {
    if (err && *err == kOk) *err = kNoMemory;
    // Frees the text child and any namespace declared on the element along with it.
    xmlFreeNode(element);
    return nullptr;
  }
  return Wrap(element, err);
}

// Walks depth first and adds a node before its descendants, which gives document order. The
// starting element itself is never a match, and a match is searched further, so nested elements of
// the same name are all found. The recursion goes as deep as the document.
void CollectByName(xmlNodePtr element, const std::string& name, std::vector<xmlNodePtr>* out) {
  for (xmlNodePtr c = element->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (QualifiedName(c) == name) out->push_back(c);
    CollectByName(c, name, out);
  }
}

// Stores up to `capacity` handles; on an allocation failure every handle stored is freed again.
bool StoreHandles(const std::vector<xmlNodePtr>& nodes, void** buffer, unsigned long capacity,
                  unsigned long* stored, unsigned* err) {
  // Anything beyond the capacity is left out without an error; callers see it by comparing the
  // returned total with the stored count.
  unsigned long n = std::min<unsigned long>(nodes.size(), capacity);
  for (unsigned long i = 0; i < n; ++i) {
    buffer[i] = Wrap(nodes[i], err);
    if (!buffer[i]) {
      // The caller gets all its handles or none, so after a failure it has nothing to free. Slots
      // already filled are set back to null.
      for (unsigned long j = 0; j < i; ++j) {
        delete static_cast<Node*>(buffer[j]);
#ifdef MOLVINXMLPXD_COUNT_HANDLES
        --g_liveHandles;
#endif
        buffer[j] = nullptr;
      }
      if (stored) *stored = 0;
      Set(err, kNoMemory);
      return false;
    }
  }
  if (stored) *stored = n;
  Set(err, kOk);
  return true;
}

// Common part of both XPath functions. The count is mandatory here, unlike in the other list
// functions, because the result is only an error code and the number of matches has no other way
// out.
unsigned Select(xmlDocPtr doc, xmlNodePtr context, const char* path, void** buffer, unsigned long capacity,
                unsigned long* count) {
  if (count) *count = 0;
  if (!doc || !path || !*path || !count) return kBadArgument;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  if (!ctx) return kNoMemory;
  // Relative paths then start at this element; an absolute path still starts at the root of its
  // tree.
  if (context) ctx->node = context;
  xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), ctx);
  unsigned rc = kOk;
  std::vector<xmlNodePtr> nodes;
  if (!result) {
    rc = kBadXPath;
  } else if (result->type != XPATH_NODESET || !result->nodesetval || result->nodesetval->nodeNr == 0) {
    // An expression that is valid but yields a number, string or boolean, such as count(//a), is
    // reported as a bad XPath because there are no nodes to hand out.
    rc = result->type == XPATH_NODESET ? kNotSelected : kBadXPath;
  } else {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) nodes.push_back(result->nodesetval->nodeTab[i]);
  }
  // Freeing the result releases only the node set. The element and attribute nodes in it belong to
  // the document, so the pointers copied above stay good.
  if (result) xmlXPathFreeObject(result);
  xmlXPathFreeContext(ctx);
  if (rc != kOk) return rc;
  if (!buffer || capacity == 0) {
    *count = nodes.size();
    return kOk;
  }
  unsigned err = kOk;
  StoreHandles(nodes, buffer, capacity, count, &err);
  return err;
}

}  // namespace

// ---- documents ----------------------------------------------------------------------------------

ZARVET_EXPORT void* CreateDocByBin(const unsigned char* bytes, unsigned long length, int /*mode*/,
                                   unsigned int* err) {
  if (!bytes || length == 0) {
    Set(err, kBadArgument);
    return nullptr;
  }
  const char* text = reinterpret_cast<const char*>(bytes);
  // The first NUL ends the XML and the rest is application data. For "<a/>", a NUL and "xy", 7
  // bytes in all, the XML length is 4 and the data is 7 - 4 - 1 = 2 bytes. Without a NUL the whole
  // input is XML.
  const void* nul = std::memchr(text, '\0', length);
  size_t xmlLength = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length;
  Document* d = Parse(text, xmlLength, nullptr, err);
  if (d && nul) {
    try {
      d->appData.assign(text + xmlLength + 1, length - xmlLength - 1);
    } catch (...) {
      // The caller never gets this document, so it is taken apart here. It is new and has no
      // detached nodes yet.
      xmlFreeDoc(d->doc);
      delete d;
      Set(err, kNoMemory);
      return nullptr;
    }
  }
  return d;
}

ZARVET_EXPORT void* CreateDocByFile(const char* path, unsigned int* err) {
  if (!path || !*path) {
    Set(err, kBadArgument);
    return nullptr;
  }
  std::string bytes;
  if (!zfile::ReadWholeFile(path, &bytes)) {
    Set(err, kFileFailed);
    return nullptr;
  }
  // The path serves as the document's URL, which libxml2 uses in its messages and as the base
  // address. Unlike CreateDocByBin this does not split off application data.
  return Parse(bytes.data(), bytes.size(), path, err);
}

ZARVET_EXPORT void* CreateNewDoc(const char* rootName, const char* version, const char* encoding,
                                 unsigned int* err) {
  // A colon is refused because the root has no parent to inherit a binding from and this function
  // takes no namespace URI.
  if (!rootName || !*rootName || xmlValidateName(reinterpret_cast<const xmlChar*>(rootName), 0) != 0 ||
      std::strchr(rootName, ':')) {
    Set(err, kBadArgument);
    return nullptr;
  }
  xmlInitParser();
  xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>(version && *version ? version : "1.0"));
  if (!doc) {
    Set(err, kNoMemory);
    return nullptr;
  }
  (void)encoding;  // always written as UTF-8
  xmlNodePtr root = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>(rootName), nullptr);
  if (!root) {
    xmlFreeDoc(doc);
    Set(err, kNoMemory);
    return nullptr;
  }
  // From here the root belongs to the document, so NewDocument needs to free only doc if it fails.
  xmlDocSetRootElement(doc, root);
  return NewDocument(doc, err);
}

ZARVET_EXPORT void DeleteDoc(void* document) {
  Document* d = static_cast<Document*>(document);
  if (!d) return;
  // The loose nodes must go before the document: freeing a node looks at the document's string
  // dictionary to tell which names it may free.
  for (xmlNodePtr n : d->detached) xmlFreeNode(n);
  xmlFreeDoc(d->doc);
  delete d;
}

ZARVET_EXPORT unsigned long GetXMLandAppDataBin(const void* document, unsigned char* buffer, unsigned long size,
                                                unsigned int* err) {
  const Document* d = static_cast<const Document*>(document);
  if (!d) {
    Set(err, kBadArgument);
    return 0;
  }
  std::string bytes = Serialize(d);
  if (bytes.empty()) {
    Set(err, kNoMemory);
    return 0;
  }
  // The separator is written only when there is data, so a document without any ends with its last
  // byte of XML.
  if (!d->appData.empty()) {
    bytes.push_back('\0');
    bytes += d->appData;
  }
  Set(err, kOk);
  if (!buffer || size == 0) return bytes.size();
  // A short buffer is refused instead of filled in part, since a cut document would not parse. No
  // terminator is added, so a buffer of exactly the reported size is enough.
  if (size < bytes.size()) {
    Set(err, kBadArgument);
    return 0;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  return bytes.size();
}

#ifdef MOLVINXMLPXD_COUNT_HANDLES
namespace {
// The caller owns the layer and must keep it alive until another one or null is set.
zfile::FileLayer* g_testLayer = nullptr;
}
ZARVET_EXPORT void XmlPxdSetFileLayerForTesting(void* fileLayer) {
  // The pointer arrives as void*, so it must have been converted from a zfile::FileLayer*; a
  // pointer to a derived class converted directly may not have the same address.
  g_testLayer = static_cast<zfile::FileLayer*>(fileLayer);
  zfile::SetFileLayerForTesting(g_testLayer);
}
ZARVET_EXPORT long XmlPxdLiveNodeHandles(void) { return g_liveHandles.load(); }
#endif

ZARVET_EXPORT int Save(const void* document, const char* path) {
  const Document* d = static_cast<const Document*>(document);
  if (!d || !path || !*path) return static_cast<int>(kBadArgument);
  // Serialised completely before the file layer is called, so a failure here does not touch the
  // target. Application data is not saved.
  std::string bytes = Serialize(d);
  if (bytes.empty()) return static_cast<int>(kNoMemory);
  return zfile::WriteFileAtomically(path, bytes, 0600) ? 0 : static_cast<int>(kFileFailed);
}

ZARVET_EXPORT unsigned long GetAppData(const void* document, unsigned char* buffer, unsigned long size,
                                       unsigned int* err) {
  const Document* d = static_cast<const Document*>(document);
  if (!d) {
    Set(err, kBadArgument);
    return 0;
  }
  Set(err, kOk);
  if (!buffer || size == 0) return d->appData.size();
  // Binary data: up to size bytes are copied and no terminator is added, in contrast to the text
  // getters.
  unsigned long n = std::min<unsigned long>(size, d->appData.size());
  std::memcpy(buffer, d->appData.data(), n);
  return n;
}

ZARVET_EXPORT unsigned int SetAppData(const void* document, const unsigned char* data, unsigned long size) {
  // The interface declares the document const although this changes it, hence the cast. Documents
  // are always allocated non-const.
  Document* d = const_cast<Document*>(static_cast<const Document*>(document));
  // Null data with size 0 is accepted and clears what was set.
  if (!d || (!data && size)) return kBadArgument;
  try {
    d->appData.assign(reinterpret_cast<const char*>(data), size);
  } catch (...) {
    return kNoMemory;
  }
  return kOk;
}

// ---- nodes --------------------------------------------------------------------------------------

ZARVET_EXPORT void DeleteNode(void* node) {
  if (!node) return;
  // Only the wrapper is read, not the node, so this also works for handles that outlive their
  // document.
  delete static_cast<Node*>(node);
#ifdef MOLVINXMLPXD_COUNT_HANDLES
  --g_liveHandles;
#endif
}

ZARVET_EXPORT void* GetDocumentElement(const void* document, unsigned int* err) {
  const Document* d = static_cast<const Document*>(document);
  xmlNodePtr root = d ? xmlDocGetRootElement(d->doc) : nullptr;
  if (!root) {
    Set(err, d ? kNone : kBadArgument);
    return nullptr;
  }
  return Wrap(root, err);
}

ZARVET_EXPORT void* CreateElement(void* parent, const char* name, const char* namespaceUri, unsigned int* err) {
  return NewChild(parent, name, nullptr, namespaceUri, err);
}

ZARVET_EXPORT void* CreateElementWithValue(void* parent, const char* name, const char* value,
                                           const char* namespaceUri, int /*nameFlag*/, unsigned int* err) {
  return NewChild(parent, name, value, namespaceUri, err);
}

ZARVET_EXPORT unsigned long GetElementsByElementName(const void* node, const char* name, void** buffer,
                                                     unsigned long capacity, unsigned long* count,
                                                     unsigned int* err) {
  // Cleared first so that the caller reads 0 on each failure and when only counting, as
  // StoreHandles is the only one to set it otherwise.
  if (count) *count = 0;
  xmlNodePtr element = ElementOf(node);
  if (!element || !name) {
    Set(err, kBadArgument);
    return 0;
  }
  std::vector<xmlNodePtr> found;
  CollectByName(element, name, &found);
  Set(err, kOk);
  // A failure to store returns 0 with err 5, so 0 alone does not mean that nothing was found.
  if (buffer && capacity > 0 && !StoreHandles(found, buffer, capacity, count, err)) return 0;
  return found.size();
}

ZARVET_EXPORT unsigned long GetAllChildElements(const void* element, void** buffer, unsigned long capacity,
                                                unsigned long* stored, unsigned int* err) {
  if (stored) *stored = 0;
  xmlNodePtr e = ElementOf(element);
  if (!e) {
    Set(err, kBadArgument);
    return 0;
  }
  std::vector<xmlNodePtr> children;
  // Only elements are counted; text and comments between them are passed over.
  for (xmlNodePtr c = FirstElement(e->children); c; c = FirstElement(c->next)) children.push_back(c);
  Set(err, kOk);
  if (buffer && capacity > 0 && !StoreHandles(children, buffer, capacity, stored, err)) return 0;
  return children.size();
}

namespace {
// One step from an element to a neighbouring element: null with 1 when there is none.
template <typename Step>
void* StepFrom(const void* node, Step step, unsigned* err) {
  // Attributes are refused here, so the walking functions work from elements only.
  xmlNodePtr e = ElementOf(node);
  if (!e) {
    Set(err, kBadArgument);
    return nullptr;
  }
  xmlNodePtr target = step(e);
  if (!target) {
    Set(err, kNone);
    return nullptr;
  }
  return Wrap(target, err);
}
}  // namespace

ZARVET_EXPORT void* GetFirstChild(const void* node, unsigned int* err) {
  return StepFrom(node, [](xmlNodePtr e) { return FirstElement(e->children); }, err);
}

ZARVET_EXPORT void* GetNextSibling(const void* node, unsigned int* err) {
  return StepFrom(node, [](xmlNodePtr e) { return FirstElement(e->next); }, err);
}

ZARVET_EXPORT void* GetParentNode(const void* node, unsigned int* err) {
  // The parent of the root is the document node, which is not an element and so counts as no
  // parent.
  return StepFrom(node, [](xmlNodePtr e) { return e->parent && e->parent->type == XML_ELEMENT_NODE ? e->parent : nullptr; }, err);
}

ZARVET_EXPORT void* CloneElement(void* element, int deep, unsigned int* err) {
  xmlNodePtr e = ElementOf(element);
  if (!e) {
    Set(err, kBadArgument);
    return nullptr;
  }
  // In libxml2, 1 copies the whole subtree, while 2 copies the element with its attributes and
  // namespaces but without children.
  xmlNodePtr copy = xmlDocCopyNode(e, e->doc, deep ? 1 : 2);
  // The copy has no parent yet, so it is listed as detached until AppendChild or ReplaceChild
  // links it. If the caller drops it, DeleteDoc frees it.
  if (!copy || !KeepDetached(copy)) {
    if (copy) xmlFreeNode(copy);
    Set(err, kNoMemory);
    return nullptr;
  }
  return Wrap(copy, err);
}

ZARVET_EXPORT unsigned long GetElementName(const void* element, char* buffer, unsigned long size,
                                           unsigned int* err) {
  return TextOf(ElementOf(element), QualifiedName, buffer, size, err);
}

ZARVET_EXPORT void* AppendChild(void* parent, void* child, unsigned int* err) {
  xmlNodePtr p = ElementOf(parent);
  xmlNodePtr c = ElementOf(child);
  // Both must be in the same document, since the detached list and the freeing of nodes work per
  // document.
  if (!p || !c || c->doc != p->doc || c == p) {
    Set(err, kBadArgument);
    return nullptr;
  }
  // Walks from the new parent up to the top. Meeting the child there would mean linking it below
  // itself and closing a loop in the tree.
  for (xmlNodePtr a = p; a; a = a->parent) {
    if (a == c) {  // a node cannot become its own descendant
      Set(err, kBadArgument);
      return nullptr;
    }
  }
  // The child may come from the detached list or from another place in the tree. Forget handles
  // the first and unlinking the second, so appending an element that is already in the tree moves
  // it.
  Forget(Owner(c), c);
  xmlUnlinkNode(c);
  if (!xmlAddChild(p, c)) {
    // The node is linked nowhere now, so it goes back on the list to be freed with the document.
    KeepDetached(c);
    Set(err, kNoMemory);
    return nullptr;
  }
  return Wrap(c, err);
}

#ifndef MOLVINXMLPXD_WITHOUT_REMOVEELEMENT
ZARVET_EXPORT int RemoveElement(void* element) {
  xmlNodePtr e = ElementOf(element);
  // The root is refused because its parent is the document node. An element already taken out has
  // no parent and is refused too, which keeps it from being listed twice.
  if (!e || !e->parent || e->parent->type != XML_ELEMENT_NODE) return static_cast<int>(kBadArgument);
  if (!KeepDetached(e)) return static_cast<int>(kNoMemory);
  xmlUnlinkNode(e);
  return 0;
}
#endif

ZARVET_EXPORT void* ReplaceChild(void* parent, void* newChild, void* oldChild, unsigned int* err) {
  xmlNodePtr p = ElementOf(parent);
  xmlNodePtr n = ElementOf(newChild);
  xmlNodePtr o = ElementOf(oldChild);
  // The old child must be a direct child of the given parent; a deeper descendant is refused.
  if (!p || !n || !o || o->parent != p || n->doc != p->doc || n == o) {
    Set(err, kBadArgument);
    return nullptr;
  }
  // As in AppendChild: an ancestor of the parent cannot be placed below it.
  for (xmlNodePtr a = p; a; a = a->parent) {
    if (a == n) {
      Set(err, kBadArgument);
      return nullptr;
    }
  }
  // This is the only step that can run out of memory before the tree changes, so it comes first.
  if (!KeepDetached(o)) {
    Set(err, kNoMemory);
    return nullptr;
  }
  Forget(Owner(n), n);
  // The new child may sit inside the old one. Taking it out first lifts it from the subtree that
  // is about to be detached.
  xmlUnlinkNode(n);
  xmlReplaceNode(o, n);
  return Wrap(o, err);
}

ZARVET_EXPORT unsigned int SetElementValue(void* element, const char* value, int /*nameFlag*/) {
  xmlNodePtr e = ElementOf(element);
  if (!e || !value || !IsXmlText(value)) return kBadArgument;
  xmlNodePtr text = nullptr;
  if (*value) {
    // The new text is made before the old one is removed, so running out of memory leaves the
    // element unchanged. An empty value makes no node and only clears the text.
    text = xmlNewDocText(e->doc, reinterpret_cast<const xmlChar*>(value));
    if (!text) return kNoMemory;
  }
  for (xmlNodePtr c = e->children; c;) {
    // Read before the node may be freed, as its next pointer is gone afterwards.
    xmlNodePtr next = c->next;
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ENTITY_REF_NODE) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
    c = next;
  }
  if (text) {
    if (e->children) {
      // Child elements survive a new value, and the text goes in front of them: setting "n" on
      // <a>x<b/>y</a> gives <a>n<b/></a>.
      xmlAddPrevSibling(e->children, text);
    } else {
      xmlAddChild(e, text);
    }
  }
  return kOk;
}

ZARVET_EXPORT unsigned long GetElementValue(const void* element, char* buffer, unsigned long size,
                                            unsigned int* err) {
  return TextOf(ElementOf(element), OwnText, buffer, size, err);
}

ZARVET_EXPORT unsigned long GetElementText(const void* element, char* buffer, unsigned long size,
                                           unsigned int* err) {
  return GetElementValue(element, buffer, size, err);
}

ZARVET_EXPORT unsigned long GetAttributes(const void* element, void** buffer, unsigned long capacity,
                                          unsigned long* stored, unsigned int* err) {
  if (stored) *stored = 0;
  xmlNodePtr e = ElementOf(element);
  if (!e) {
    Set(err, kBadArgument);
    return 0;
  }
  std::vector<xmlNodePtr> attributes;
  // Attributes are a separate list of xmlAttr. The cast is sound for the leading fields the two
  // structs share, including type, which AttributeOf checks later. Namespace declarations are not
  // in this list.
  for (xmlAttrPtr a = e->properties; a; a = a->next) attributes.push_back(reinterpret_cast<xmlNodePtr>(a));
  Set(err, kOk);
  if (buffer && capacity > 0 && !StoreHandles(attributes, buffer, capacity, stored, err)) return 0;
  return attributes.size();
}

ZARVET_EXPORT unsigned long GetAttributeName(const void* attribute, char* buffer, unsigned long size,
                                             unsigned int* err) {
  return TextOf(AttributeOf(attribute), QualifiedName, buffer, size, err);
}

ZARVET_EXPORT unsigned long GetAttributeValue(const void* attribute, char* buffer, unsigned long size,
                                              unsigned int* err) {
  auto value = [](xmlNodePtr a) {
    // Returns a new string that must be released with xmlFree, so it is copied first.
    xmlChar* content = xmlNodeGetContent(a);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    if (content) xmlFree(content);
    return text;
  };
  return TextOf(AttributeOf(attribute), value, buffer, size, err);
}

ZARVET_EXPORT unsigned int PutAttributeValue(void* attribute, const char* value) {
  xmlNodePtr a = AttributeOf(attribute);
  // An attribute that was removed has no parent any more and can no longer be written, though its
  // name can still be read.
  if (!a || !value || !a->parent || !IsXmlText(value)) return kBadArgument;
  // xmlSetNsProp keeps the attribute node (and so the handle) and stores the value as raw text.
  return xmlSetNsProp(a->parent, a->ns, a->name, reinterpret_cast<const xmlChar*>(value)) ? kOk : kNoMemory;
}

ZARVET_EXPORT unsigned int RemoveAttribute(void* element, const char* name) {
  xmlNodePtr e = ElementOf(element);
  if (!e || !name) return kBadArgument;
  for (xmlAttrPtr a = e->properties; a; a = a->next) {
    // The name is compared with its prefix, so "id" does not match "x:id".
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == name) {
      // Unlinked, not freed: a handle to it may still be held; it goes with the document.
      xmlNodePtr node = reinterpret_cast<xmlNodePtr>(a);
      // Listed before it is unlinked, so that a failure leaves the attribute on the element.
      if (!KeepDetached(node)) return kNoMemory;
      xmlUnlinkNode(node);
      return kOk;
    }
  }
  return kNotSelected;
}

ZARVET_EXPORT int SetAttribute(void* element, const char* name, const char* value) {
  xmlNodePtr e = ElementOf(element);
  if (!e || !name || !*name || !value || !IsXmlText(name) || !IsXmlText(value) ||
      xmlValidateQName(reinterpret_cast<const xmlChar*>(name), 0) != 0)
    return static_cast<int>(kBadArgument);
  // An attribute that already has this name gets the new value; otherwise one is added.
  return xmlSetProp(e, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(value))
             ? 0
             : static_cast<int>(kNoMemory);
}

ZARVET_EXPORT unsigned int SelectNodes(const void* document, const char* xpath, void** buffer,
                                       unsigned long capacity, unsigned long* count) {
  const Document* d = static_cast<const Document*>(document);
  // A null document passes on as null, and Select turns it into a bad argument after clearing the
  // count.
  return Select(d ? d->doc : nullptr, nullptr, xpath, buffer, capacity, count);
}

ZARVET_EXPORT unsigned int SelectNodesInElement(const void* element, const char* xpath, void** buffer,
                                                unsigned long capacity, unsigned long* count) {
  xmlNodePtr e = ElementOf(element);
  if (!e) {
    if (count) *count = 0;
    return kBadArgument;
  }
  // The element need not be in the tree: its doc pointer is still set when it is detached.
  return Select(e->doc, e, xpath, buffer, capacity, count);
}

// Every export has exactly the type its callers bind.
static_assert(std::is_same_v<decltype(&CreateDocByBin), XMLPXD_CreateDocByBin>);
// Callers look the functions up by name and cast the address, which checks no types. A changed
// signature therefore has to fail here, at compile time.
static_assert(std::is_same_v<decltype(&CreateDocByFile), XMLPXD_CreateDocByFile>);
static_assert(std::is_same_v<decltype(&CreateNewDoc), XMLPXD_CreateNewDoc>);
static_assert(std::is_same_v<decltype(&DeleteDoc), XMLPXD_DeleteDoc>);
static_assert(std::is_same_v<decltype(&GetXMLandAppDataBin), XMLPXD_GetXMLandAppDataBin>);
static_assert(std::is_same_v<decltype(&Save), XMLPXD_Save>);
static_assert(std::is_same_v<decltype(&GetAppData), XMLPXD_GetAppData>);
static_assert(std::is_same_v<decltype(&SetAppData), XMLPXD_SetAppData>);
static_assert(std::is_same_v<decltype(&DeleteNode), XMLPXD_DeleteNode>);
static_assert(std::is_same_v<decltype(&GetDocumentElement), XMLPXD_GetDocumentElement>);
static_assert(std::is_same_v<decltype(&CreateElement), XMLPXD_CreateElement>);
static_assert(std::is_same_v<decltype(&CreateElementWithValue), XMLPXD_CreateElementWithValue>);
static_assert(std::is_same_v<decltype(&GetElementsByElementName), XMLPXD_GetElementsByElementName>);
static_assert(std::is_same_v<decltype(&GetAllChildElements), XMLPXD_GetAllChildElements>);
static_assert(std::is_same_v<decltype(&GetFirstChild), XMLPXD_GetFirstChild>);
static_assert(std::is_same_v<decltype(&GetNextSibling), XMLPXD_GetNextSibling>);
static_assert(std::is_same_v<decltype(&GetParentNode), XMLPXD_GetParentNode>);
static_assert(std::is_same_v<decltype(&CloneElement), XMLPXD_CloneElement>);
static_assert(std::is_same_v<decltype(&GetElementName), XMLPXD_GetElementName>);
static_assert(std::is_same_v<decltype(&AppendChild), XMLPXD_AppendChild>);
static_assert(std::is_same_v<decltype(&ReplaceChild), XMLPXD_ReplaceChild>);
static_assert(std::is_same_v<decltype(&SetElementValue), XMLPXD_SetElementValue>);
static_assert(std::is_same_v<decltype(&GetElementValue), XMLPXD_GetElementValue>);
static_assert(std::is_same_v<decltype(&GetElementText), XMLPXD_GetElementText>);
static_assert(std::is_same_v<decltype(&GetAttributes), XMLPXD_GetAttributes>);
static_assert(std::is_same_v<decltype(&GetAttributeName), XMLPXD_GetAttributeName>);
static_assert(std::is_same_v<decltype(&GetAttributeValue), XMLPXD_GetAttributeValue>);
static_assert(std::is_same_v<decltype(&PutAttributeValue), XMLPXD_PutAttributeValue>);
static_assert(std::is_same_v<decltype(&RemoveAttribute), XMLPXD_RemoveAttribute>);
static_assert(std::is_same_v<decltype(&SetAttribute), XMLPXD_SetAttribute>);
static_assert(std::is_same_v<decltype(&SelectNodes), XMLPXD_SelectNodes>);
static_assert(std::is_same_v<decltype(&SelectNodesInElement), XMLPXD_SelectNodesInElement>);
#ifndef MOLVINXMLPXD_WITHOUT_REMOVEELEMENT
// Needs the same condition as the definition, because the name does not exist in a build without
// it.
static_assert(std::is_same_v<decltype(&RemoveElement), XMLPXD_RemoveElement>);
#endif
#ifdef MOLVINXMLPXD_COUNT_HANDLES
static_assert(std::is_same_v<decltype(&XmlPxdLiveNodeHandles), XMLPXD_LiveNodeHandles>);
static_assert(std::is_same_v<decltype(&XmlPxdSetFileLayerForTesting), XMLPXD_SetFileLayerForTesting>);
#endif
