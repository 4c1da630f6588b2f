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
};

inline const std::vector<FormulaText>& FormulaTexts() {
  static const std::vector<FormulaText> texts = {
      {"=1+1", true}, {"+1", true}, {"-1", true},  {"@SUM(A1)", true},
      {"\t=1", true}, {"\r=1", true}, {"a=1", false}, {"1-2", false},
  };
  return texts;
}

}  // namespace zarvet::test
