// C interface of the XML parser plug-in molvinxmlpxd, shared by the plug-in and every caller that
// binds it by name (the runtime's CCommonXmlPxd, the media plug-in's wrapper, the core's
// settings wrapper).
//
// Handles are opaque. A document handle comes from CreateDocByFile, CreateDocByBin or CreateNewDoc
// and is freed with DeleteDoc. Every node handle (element or attribute) that a function returns or
// stores into a caller's array is a small wrapper that the caller frees with DeleteNode; freeing a
// handle never touches the node in the document. Nodes that RemoveElement, ReplaceChild or
// CloneElement leave outside the tree are freed together with their document by DeleteDoc, so a
// handle to them stays usable until then.
//
// Error codes (the trailing `unsigned int* err`, or the result where stated):
//   0 success            1 no such child, sibling or parent   2 bad argument
//   3 parse failure      4 no node selected                   5 out of memory
//   6 namespace prefix not declared                           7 file could not be written or read
//   8 invalid XPath expression
// A function given a null `err` still works; it only cannot report the code.
//
// Texts are NUL-terminated UTF-8. Two-call protocol of the getters that take (buffer, size): with a
// null buffer or size 0 they return the text's length without the terminator; with a buffer they
// copy at most size - 1 bytes, terminate, and return the number of bytes copied. On failure they
// return (unsigned long)-1 with err set; CCommonXmlPxd reads that result as a signed -1.
//
// Where the three callers' descriptions differ, each of them gets what it relies on:
// - GetAttributes returns the element's total attribute count and stores at most `capacity`
//   handles (their number in *stored, never above the capacity). CCommonXmlPxd ignores the result
//   and reads *stored (four at most); the media wrapper sizes its array from the first call's
//   result; the core's wrapper reads a non-zero result as success (an element without attributes
//   gives 0, which it treats as "not found", as it should).
// - GetAllChildElements reports an element without child elements as count 0 with err 0 (the media
//   wrapper would also accept 4); CCommonXmlPxd's run reader takes 0 as "nothing to read".
// - GetElementsByElementName searches all descendants (document order); the runtime counts
//   `printer`, `Ink`, `Media` ... below their list element, the core looks below the root; both
//   give the same results either way. *count is the number of handles stored (0 when only
//   counting); the result is the total.
// - GetElementText (runtime) and GetElementValue (media, core) are the same: the element's own
//   text, i.e. its direct text and CDATA children joined, never the text of child elements.
// - CreateElement's and CreateElementWithValue's text argument after the name is a namespace URI
//   (media plug-in). The runtime and the core pass null or "": the element then takes the in-scope
//   binding of its prefix, or no namespace when it has no prefix. A prefixed name whose prefix is
//   neither given a URI nor bound in scope is refused with 6, so no undeclared prefix is written.
//   A URI given for a prefix bound to another URI (or not bound) is declared on the new element.
// - The name flag of CreateElementWithValue and SetElementValue does not change what is stored: the
//   runtime passes 1 for names, the core 1 for "currency", the media writer 0 or 1. Every value
//   (empty or not, either flag) is stored as the element's text and escaped on output; an empty
//   text gives an existing, empty element, which the core relies on for "currency".
// - CreateNewDoc(root, version, encoding, err): the runtime passes nulls, the core "1.0" and
//   "utf-8"; nulls mean "1.0" and UTF-8. Save always writes UTF-8.
// - RemoveElement returns 0 on success (the media plug-in checks it; the runtime ignores it).
// - SelectNodes and SelectNodesInElement return 4 when nothing matches (the runtime's log reader
//   takes 4 as "no entry"); with a null buffer *count is the number of matches, with a buffer the
//   number stored. Attribute nodes selected by a path (".../@default") are attribute handles.
// - GetNextSibling and GetFirstChild return null with err 1 at the end; the runtime's walk relies
//   on 1 meaning "no further sibling". GetParentNode of the root gives null with err 1.
// - Save(doc, path) writes the whole document to a new temporary file in the target's folder,
//   syncs it and renames it over the target (mode 0600: the files hold printer credentials and
//   user settings), so a crash or a full disk leaves the old file or the new one, never a part.
//   Result 0, or 7 when the file could not be written (the old file is then untouched).
// - Parsing (CreateDocByFile, CreateDocByBin) never reaches the network, loads no external DTD and
//   expands no entity: an entity reference stays a reference and adds nothing to a text.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Documents
typedef void* (*XMLPXD_CreateDocByBin)(const unsigned char* bytes, unsigned long length, int mode,
                                       unsigned int* err);  // free with DeleteDoc
typedef void* (*XMLPXD_CreateDocByFile)(const char* path, unsigned int* err);  // free with DeleteDoc
typedef void* (*XMLPXD_CreateNewDoc)(const char* rootName, const char* version, const char* encoding,
                                     unsigned int* err);  // free with DeleteDoc
typedef void (*XMLPXD_DeleteDoc)(void* document);
// The XML text; when application data is set, followed by one NUL byte and that data (the form
// CreateDocByBin reads back).
typedef unsigned long (*XMLPXD_GetXMLandAppDataBin)(const void* document, unsigned char* buffer,
                                                    unsigned long size, unsigned int* err);
typedef int (*XMLPXD_Save)(const void* document, const char* path);
typedef unsigned long (*XMLPXD_GetAppData)(const void* document, unsigned char* buffer, unsigned long size,
                                           unsigned int* err);
typedef unsigned int (*XMLPXD_SetAppData)(const void* document, const unsigned char* data, unsigned long size);

// Node handles: every handle below is freed with DeleteNode.
typedef void (*XMLPXD_DeleteNode)(void* node);
typedef void* (*XMLPXD_GetDocumentElement)(const void* document, unsigned int* err);  // free with DeleteNode
typedef void* (*XMLPXD_CreateElement)(void* parent, const char* name, const char* namespaceUri,
                                      unsigned int* err);  // free with DeleteNode
typedef void* (*XMLPXD_CreateElementWithValue)(void* parent, const char* name, const char* value,
                                               const char* namespaceUri, int nameFlag, unsigned int* err);  // free with DeleteNode
// The handles stored into `buffer` are freed with DeleteNode, each.
typedef unsigned long (*XMLPXD_GetElementsByElementName)(const void* node, const char* name, void** buffer,
                                                         unsigned long capacity, unsigned long* count,
                                                         unsigned int* err);
// The handles stored into `buffer` are freed with DeleteNode, each.
typedef unsigned long (*XMLPXD_GetAllChildElements)(const void* element, void** buffer, unsigned long capacity,
                                                    unsigned long* stored, unsigned int* err);
typedef void* (*XMLPXD_GetFirstChild)(const void* node, unsigned int* err);  // free with DeleteNode
typedef void* (*XMLPXD_GetNextSibling)(const void* node, unsigned int* err);  // free with DeleteNode
typedef void* (*XMLPXD_GetParentNode)(const void* node, unsigned int* err);  // free with DeleteNode
typedef void* (*XMLPXD_CloneElement)(void* element, int deep, unsigned int* err);  // free with DeleteNode
typedef unsigned long (*XMLPXD_GetElementName)(const void* element, char* buffer, unsigned long size,
                                               unsigned int* err);
typedef void* (*XMLPXD_AppendChild)(void* parent, void* child, unsigned int* err);  // free with DeleteNode
typedef int (*XMLPXD_RemoveElement)(void* element);
// Puts newChild in oldChild's place; returns a handle of the old child, now outside the tree
// (free the handle with DeleteNode).
typedef void* (*XMLPXD_ReplaceChild)(void* parent, void* newChild, void* oldChild, unsigned int* err);
typedef unsigned int (*XMLPXD_SetElementValue)(void* element, const char* value, int nameFlag);
typedef unsigned long (*XMLPXD_GetElementValue)(const void* element, char* buffer, unsigned long size,
                                                unsigned int* err);
typedef unsigned long (*XMLPXD_GetElementText)(const void* element, char* buffer, unsigned long size,
                                               unsigned int* err);
// The handles stored into `buffer` are freed with DeleteNode, each.
typedef unsigned long (*XMLPXD_GetAttributes)(const void* element, void** buffer, unsigned long capacity,
                                              unsigned long* stored, unsigned int* err);
typedef unsigned long (*XMLPXD_GetAttributeName)(const void* attribute, char* buffer, unsigned long size,
                                                 unsigned int* err);
typedef unsigned long (*XMLPXD_GetAttributeValue)(const void* attribute, char* buffer, unsigned long size,
                                                  unsigned int* err);
typedef unsigned int (*XMLPXD_PutAttributeValue)(void* attribute, const char* value);
typedef unsigned int (*XMLPXD_RemoveAttribute)(void* element, const char* name);
typedef int (*XMLPXD_SetAttribute)(void* element, const char* name, const char* value);
// SelectNodes, SelectNodesInElement: the handles stored into `buffer` are freed with DeleteNode, each.
typedef unsigned int (*XMLPXD_SelectNodes)(const void* document, const char* xpath, void** buffer,
                                           unsigned long capacity, unsigned long* count);
typedef unsigned int (*XMLPXD_SelectNodesInElement)(const void* element, const char* xpath, void** buffer,
                                                    unsigned long capacity, unsigned long* count);

// Test builds only (the plug-in compiled with MOLVINXMLPXD_COUNT_HANDLES): the number of node
// handles handed out and not yet freed, and a seam that routes Save's file access through a
// zfile::FileLayer of the caller (null restores the plain one).
typedef long (*XMLPXD_LiveNodeHandles)(void);
typedef void (*XMLPXD_SetFileLayerForTesting)(void* fileLayer);

#ifdef __cplusplus
}
#endif
