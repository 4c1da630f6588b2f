// Pieces of the simulator's answers.
#pragma once

#include <string>

#include "ZephWire.h"

namespace simxml {

inline std::string Escape(const std::string& text) {
  std::string out;
  zephwire::Escape(text.c_str(), true, &out);
  return out;
}

// The text is escaped here but the attributes are inserted as they are, so they should come from
// Attr, which escapes their values.
inline std::string Element(const std::string& name, const std::string& text, const std::string& attributes = "") {
  return "<" + name + attributes + ">" + Escape(text) + "</" + name + ">";
}

// The leading space lets results be joined and placed straight after the element name.
inline std::string Attr(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + Escape(value) + "\"";
}

inline std::string Ok() { return Element("zeph:response", "OK"); }
inline std::string Ng(const std::string& detail) {
  return Element("zeph:response", "NG") + Element("zeph:response_detail", detail);
}

}  // namespace simxml
