// Every text a setter of the parser plug-in accepts must leave a document that saves as a file
// the plug-in reads back: a saved file that cannot be parsed loses everything in it.
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The plug-in's exports, linked in so that the fuzzer sees its coverage.
extern "C" {
void* CreateNewDoc(const char* rootName, const char* version, const char* encoding, unsigned int* err);
void* CreateDocByFile(const char* path, unsigned int* err);
void DeleteDoc(void* document);
int Save(const void* document, const char* path);
void DeleteNode(void* node);
void* GetDocumentElement(const void* document, unsigned int* err);
void* CreateElement(void* parent, const char* name, const char* namespaceUri, unsigned int* err);
void* CreateElementWithValue(void* parent, const char* name, const char* value, const char* namespaceUri,
                             int nameFlag, unsigned int* err);
unsigned int SetElementValue(void* element, const char* value, int nameFlag);
int SetAttribute(void* element, const char* name, const char* value);
unsigned int PutAttributeValue(void* attribute, const char* value);
unsigned int SelectNodes(const void* document, const char* xpath, void** buffer, unsigned long capacity,
                         unsigned long* count);
}

namespace {
std::string g_path;
void Quiet(void*, const char*, ...) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  g_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/xml-setter-fuzz-" + std::to_string(getpid()) + ".xml";
  std::atexit([] { unlink(g_path.c_str()); });
  // Warnings about odd namespace names on reading are expected; only a failed read counts.
  xmlSetGenericErrorFunc(nullptr, Quiet);
  return 0;
}

// The input is a run of pieces ended by NUL bytes; each piece is one setter call: its first byte
// chooses the setter, the rest is the text handed to it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      pieces.emplace_back();
    else
      pieces.back().push_back(static_cast<char>(data[i]));
  }
  unsigned err = 0;
  void* doc = CreateNewDoc("root", nullptr, nullptr, &err);
  if (!doc) __builtin_trap();
  void* root = GetDocumentElement(doc, &err);
  void* current = CreateElementWithValue(root, "e", "v", "", 0, &err);
  SetAttribute(current, "a", "v");
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    const char* text = piece.c_str() + 1;
    void* made = nullptr;
    switch (static_cast<unsigned char>(piece[0]) % 7) {
      case 0: made = CreateElementWithValue(root, "n", text, "", 1, &err); break;
      case 1: made = CreateElementWithValue(current, text, "v", "", 0, &err); break;
      case 2: made = CreateElement(root, "p:n", text, &err); break;
      case 3: SetElementValue(current, text, 0); break;
      case 4: SetAttribute(current, "b", text); break;
      case 5: SetAttribute(current, text, "v"); break;
      case 6: {
        void* attribute = nullptr;
        unsigned long count = 0;
        if (SelectNodes(doc, "//@*", &attribute, 1, &count) == 0 && count == 1) {
          PutAttributeValue(attribute, text);
          DeleteNode(attribute);
        }
        break;
      }
    }
    if (made) {
      DeleteNode(current);
      current = made;
    }
  }
  DeleteNode(current);
  DeleteNode(root);
  if (Save(doc, g_path.c_str()) == 0) {
    void* back = CreateDocByFile(g_path.c_str(), &err);
    if (!back) __builtin_trap();  // saved, but unreadable
    DeleteDoc(back);
  }
  DeleteDoc(doc);
  return 0;
}
