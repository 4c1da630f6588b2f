// A paper size of the media tab: the general-purpose size, a roll width, a cut sheet, the
// user-defined size or a size the paper-size table does not hold, with its width and length in
// the configured display units. Sizes are equal when their identifiers are.
#pragma once

#include <QString>
#include <cstddef>

extern const char* const kPaperSizeTypeAny;        // "general-purpose"
extern const char* const kPaperSizeTypeRollPaper;  // "RollPaper"
extern const char* const kPaperSizeTypeCutPaper;   // "CutPaper"

class CMPaperSize {
 public:
  // The general-purpose size (named by "IDS_CM026").
  CMPaperSize();
  // `kind` is a kind text ("RollPaper", "CutPaper"), read only for a size outside the table; the
  // name is the table's (the identifier outside it).
  CMPaperSize(const QString& identifier, const QString& kind);  // initWithIdentifier:name:
  static CMPaperSize generalPaperSize() { return CMPaperSize(); }
  static CMPaperSize paperSizeWithIdentifier(const QString& identifier, const QString& kind);

  const QString& identifier() const { return m_identifier; }
  const QString& name() const { return m_name; }
  double width() const { return m_width; }    // configured width unit; 0 without one
  double length() const { return m_length; }  // configured length unit (metres, feet); 0 without one
  bool isRollPaper() const { return m_isRollPaper; }
  bool isCutPaper() const { return m_isCutPaper; }
  bool isUserPaper() const { return m_isUserPaper; }
  bool isGeneral() const { return m_isGeneral; }
  bool isUnknowPaperSize() const { return m_isUnknowPaperSize; }

  bool operator==(const CMPaperSize& other) const { return m_identifier == other.m_identifier; }
  // The identifier's hash, taken once; never 0.
  size_t hash() const;

 private:
  QString m_identifier, m_name;
  double m_width = 0, m_length = 0;
  bool m_isRollPaper = false, m_isCutPaper = false, m_isUserPaper = false, m_isGeneral = false,
       m_isUnknowPaperSize = false;
  mutable size_t m_hash = 0;
};

inline size_t qHash(const CMPaperSize& size, size_t seed = 0) { return size.hash() ^ seed; }
