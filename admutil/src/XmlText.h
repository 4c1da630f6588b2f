// The little XML the plug-in writes itself: names that may become element names, escaped text.
#pragma once

#include <string>

namespace admutil {
// True for a UTF-8 text that is an XML 1.0 name without ':' (a namespace prefix would need a
// declaration the count file does not have).
bool IsXmlName(const std::string& name);
// True for valid UTF-8 made only of characters XML 1.0 allows in a document.
bool IsXmlText(const std::string& text);
// Text with &, <, >, " and ' replaced by their entity references.
std::string XmlEscaped(const std::string& text);
}  // namespace admutil
