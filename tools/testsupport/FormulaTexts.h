// Job names a spreadsheet would run as formulas, and look-alikes it would not: every CSV writer of
// the suite is checked against the same table.
#pragma once

#include <string>
#include <vector>

namespace zarvet::test {

struct FormulaText {
  const char* text;
  bool neutralised;  // written with a leading apostrophe

  // The text as it stands between the quotes of a CSV cell.
  std::string Written() const { return (neutralised ? "'" : "") + std::string(text); }
  // The core shows a control character as U+FFFD, which no spreadsheet runs: a text that starts
  // with one needs no apostrophe in the core's files.
  bool StartsWithControl() const { return static_cast<unsigned char>(text[0]) < 0x20; }
  bool NeutralisedByTheCore() const { return neutralised && !StartsWithControl(); }
  std::string WrittenByTheCore() const {
    return StartsWithControl() ? "\xEF\xBF\xBD" + std::string(text + 1) : Written();
  }
};

inline const std::vector<FormulaText>& FormulaTexts() {
  static const std::vector<FormulaText> texts = {
      {"=1+1", true}, {"+1", true}, {"-1", true},  {"@SUM(A1)", true},
      {"\t=1", true}, {"\r=1", true}, {"a=1", false}, {"1-2", false},
  };
  return texts;
}

}  // namespace zarvet::test
