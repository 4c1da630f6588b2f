/*
 * Reads an XML property list by recursive descent over a text held in memory. ReadFile loads the
 * file and hands it to Parse, which runs one CPlistParser: Document takes the root, Dictionary and
 * ValueElement call each other for nested values, and Text collects character content. They share
 * the position m_pos, which moves only forward. The first error ends the whole parse with null, so
 * no half-read tree is returned and no method has to restore the position after a failure.
 */
#include "CPlistDictionary.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

// Holds the text by reference, so the text must outlive the parser; one object serves one Document
// call.
class CPlistParser {
 public:
  explicit CPlistParser(const std::string& text) : m_text(text) {}

  std::shared_ptr<CPlistDictionary> Document() {
    SkipMisc();
    std::string name;
    bool empty = false;
    if (!OpenTag(&name, &empty)) return nullptr;
    std::shared_ptr<CPlistDictionary> top;
    if (name == "dict") {
      if (!empty) top = Dictionary();
      else top = std::make_shared<CPlistDictionary>();
    } else if (name == "plist" && !empty) {
      CPlistDictionary::Value value;
      SkipMisc();
      if (!ValueElement(&value) || value.kind != CPlistDictionary::Value::kDictionary) return nullptr;
      SkipMisc();
      if (!CloseTag("plist")) return nullptr;
      top = value.dictionary;
    }
    if (!top) return nullptr;
    SkipMisc();
    // Anything left after the root fails here, and so does the position set by Fail, which is one
    // past the size.
    return m_pos == m_text.size() ? top : nullptr;
  }

 private:
  bool StartsWith(const char* s) const {
    // The position is tested first because compare throws when it lies beyond the size, as it does
    // after Fail.
    return m_pos < m_text.size() && m_text.compare(m_pos, std::char_traits<char>::length(s), s) == 0;
  }

  bool SkipPast(const char* end) {
    size_t at = m_text.find(end, m_pos);
    if (at == std::string::npos) return false;
    m_pos = at + std::char_traits<char>::length(end);
    return true;
  }

  void SkipBlanks() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' ||
                                     m_text[m_pos] == '\r'))
      ++m_pos;
  }

  // Blanks, the declaration, comments and a DOCTYPE without internal subset.
  void SkipMisc() {
    for (;;) {
      SkipBlanks();
      if (StartsWith("<?")) {
        if (!SkipPast("?>")) return Fail();
      } else if (StartsWith("<!--")) {
        if (!SkipPast("-->")) return Fail();
      } else if (StartsWith("<!DOCTYPE")) {
        size_t close = m_text.find('>', m_pos);
        // An internal subset could declare entities; such files are refused.
        if (close == std::string::npos || m_text.substr(m_pos, close - m_pos).find('[') != std::string::npos)
          return Fail();
        m_pos = close + 1;
      } else {
        return;
      }
    }
  }

  // SkipMisc returns nothing, so an error is kept as a position past the end: StartsWith, OpenTag
  // and Text refuse it, and the final test in Document cannot match it.
  void Fail() { m_pos = m_text.size() + 1; }

  // Reads the name and skips the attributes. For "<string/>" the name stops at the slash and empty
  // becomes true, so the callers expect no closing tag.
  bool OpenTag(std::string* name, bool* empty) {
    if (m_pos >= m_text.size() || m_text[m_pos] != '<' || StartsWith("</")) return false;
    ++m_pos;
    size_t start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != '>' && m_text[m_pos] != '/' && m_text[m_pos] != ' ' &&
           m_text[m_pos] != '\t' && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
      ++m_pos;
    *name = m_text.substr(start, m_pos - start);
    // A '>' inside a quoted attribute value must not end the tag.
    char quote = 0;
    for (; m_pos < m_text.size(); ++m_pos) {
      char c = m_text[m_pos];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        *empty = m_pos > start && m_text[m_pos - 1] == '/';
        ++m_pos;
        return !name->empty();
      }
    }
    return false;
  }

  bool CloseTag(const std::string& name) {
    std::string tag = "</" + name;
    if (!StartsWith(tag.c_str())) return false;
    m_pos += tag.size();
    SkipBlanks();
    // Requiring '>' next keeps "</keys>" from closing "key", while "</key >" passes.
    if (m_pos >= m_text.size() || m_text[m_pos] != '>') return false;
    ++m_pos;
    return true;
  }

  // Takes the entity without its '&' and ';'. An unknown name fails the whole parse instead of
  // being copied as text.
  static bool AppendEntity(const std::string& entity, std::string* out) {
    if (entity == "lt") *out += '<';
    else if (entity == "gt") *out += '>';
    else if (entity == "amp") *out += '&';
    else if (entity == "quot") *out += '"';
    else if (entity == "apos") *out += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      bool hex = entity[1] == 'x' || entity[1] == 'X';
      char* end = nullptr;
      unsigned long cp = std::strtoul(entity.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
      // Refuses trailing characters, zero, surrogates and values beyond Unicode, so the bytes
      // below are valid UTF-8: "#233" is 0xE9 and becomes 0xC3 0xA9.
      if (*end || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      if (cp < 0x80) {
        *out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      return false;
    }
    return true;
  }

  // Character content up to the closing tag of `name`.
  bool Text(const std::string& name, std::string* out) {
    for (;;) {
      if (m_pos >= m_text.size()) return false;
      if (StartsWith("<![CDATA[")) {
        m_pos += 9;
        size_t end = m_text.find("]]>", m_pos);
        if (end == std::string::npos) return false;
        *out += m_text.substr(m_pos, end - m_pos);
        m_pos = end + 3;
      } else if (StartsWith("<!--")) {
        if (!SkipPast("-->")) return false;
      } else if (m_text[m_pos] == '<') {
        // Any other tag must be the closing one, so an element nested in text makes the parse
        // fail.
        return CloseTag(name);
      } else if (m_text[m_pos] == '&') {
        size_t semi = m_text.find(';', m_pos);
        if (semi == std::string::npos || !AppendEntity(m_text.substr(m_pos + 1, semi - m_pos - 1), out))
          return false;
        m_pos = semi + 1;
      } else {
        *out += m_text[m_pos++];
      }
    }
  }

  std::shared_ptr<CPlistDictionary> Dictionary() {
    auto dictionary = std::make_shared<CPlistDictionary>();
    for (;;) {
      SkipMisc();
      if (StartsWith("</")) return CloseTag("dict") ? dictionary : nullptr;
      std::string name;
      bool empty = false;
      if (!OpenTag(&name, &empty) || name != "key") return nullptr;
      std::string key;
      if (!empty && !Text("key", &key)) return nullptr;
      SkipMisc();
      CPlistDictionary::Value value;
      if (!ValueElement(&value)) return nullptr;
      // For a repeated key the last value wins.
      dictionary->m_values[key] = std::move(value);
    }
  }

  bool ValueElement(CPlistDictionary::Value* value) {
    std::string name;
    bool empty = false;
    // The limit bounds the recursion through dictionaries and arrays, so deep nesting fails
    // instead of using up the stack. The early return leaves the depth raised, which does not
    // matter as the parse ends.
    if (++m_depth > kMaxDepth || !OpenTag(&name, &empty)) return false;
    bool ok = true;
    if (name == "dict") {
      value->kind = CPlistDictionary::Value::kDictionary;
      value->dictionary = empty ? std::make_shared<CPlistDictionary>() : Dictionary();
      ok = value->dictionary != nullptr;
    } else if (name == "array") {
      value->kind = CPlistDictionary::Value::kOther;
      for (SkipMisc(); ok && !empty && !StartsWith("</"); SkipMisc()) {
        CPlistDictionary::Value item;
        // Items are parsed to check them and to move past them, then dropped; the array keeps
        // neither its items nor a text.
        ok = ValueElement(&item);
      }
      ok = ok && (empty || CloseTag("array"));
    } else {
      value->kind = name == "string" ? CPlistDictionary::Value::kString : CPlistDictionary::Value::kOther;
      ok = empty || Text(name, &value->text);
    }
    --m_depth;
    return ok;
  }

  static constexpr int kMaxDepth = 64;
  const std::string& m_text;
  size_t m_pos = 0;
  int m_depth = 0;
};

std::shared_ptr<CPlistDictionary> CPlistDictionary::Parse(const std::string& text) {
  return CPlistParser(text).Document();
}

std::shared_ptr<CPlistDictionary> CPlistDictionary::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream s;
  s << in.rdbuf();
  if (in.bad()) return nullptr;
  return Parse(s.str());
}

const CPlistDictionary::Value* CPlistDictionary::Find(const std::string& key) const {
  auto it = m_values.find(key);
  // The pointer leads into the map, so it is valid only while the dictionary lives.
  return it == m_values.end() ? nullptr : &it->second;
}

const CPlistDictionary::Value* getObjectValueFromDictionary(const CPlistDictionary* dictionary,
                                                            const std::string& key) {
  // Accepting null lets a caller pass on the result of a failed ReadFile without a check of its
  // own.
  return dictionary ? dictionary->Find(key) : nullptr;
}
