// Numbers to and from text independent of the process locale: other threads may have switched
// it, and the display settings, not the locale, choose the decimal mark.
#pragma once

#include <string>

// The value with `decimals` digits after a ".", rounded as "%.Nf" rounds it.
std::string FixedText(double value, int decimals);
// The leading decimal number of the text ("." as the mark), as strtod reads it in the C locale; 0
// when there is none.
double ReadDecimal(const std::string& text);
