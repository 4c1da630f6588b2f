// The named transformers and the two text formatters, over the fake core's settings.
#include <gtest/gtest.h>

#include <QValidator>

#include <functional>
#include <string>

#include "CMFieldFormatter.h"
#include "CMLocalizedString.h"
#include "CMTextFiledFormatter.h"
#include "CMTextFiledNumberFormatter.h"
#include "CMValueTransformer.h"
#include "FacadeTree.h"

namespace zarvet::test {
namespace {

// "null", or the value's type and text, so that 0 and "0" and null and "" differ.
std::string Described(const QVariant& value) {
  // Null is handled first because an invalid QVariant has no type name, and building a std::string
  // from a null pointer is undefined. Otherwise the integer 0 becomes "int 0" and the text "0"
  // becomes "QString 0".
  if (value.isNull()) return "null";
  return std::string(value.typeName()) + " " + value.toString().toStdString();
}

// Forward and Reverse look a transformer up by its registered name at each call, so the tests
// exercise the registration along with the conversion. The decimal mark is a comma throughout this
// fixture.
class Transformers : public FacadeTree {
 protected:
  // The base set-up comes first since it prepares the fake that is scripted next. Registration has
  // to be done before a test body looks up a name.
  void SetUp() override {
    FacadeTree::SetUp();
    fake_.Text("CC_GetDecimalpointMarkIF", ",");
    CMRegisterValueTransformers();
  }
  static QVariant Forward(const char* name, const QVariant& value) {
    CMValueTransformer* t = CMValueTransformer::valueTransformerForName(name);
    // An unknown name gives a marker text and not null, because null is a valid expectation in the
    // table below; a missing transformer then fails its row without a null pointer being used.
    return t ? t->transformedValue(value) : QVariant(QString("<no transformer>"));
  }
  static QVariant Reverse(const char* name, const QVariant& value) {
    CMValueTransformer* t = CMValueTransformer::valueTransformerForName(name);
    return t ? t->reverseTransformedValue(value) : QVariant(QString("<no transformer>"));
  }
};

TEST_F(Transformers, ShowAndReadValuesUnderTheirRegisteredNames) {
  const QVariant null;
  // Price shows three decimals with a point and cuts the rest. The double nearest 1.005 lies
  // slightly below it, so cutting the binary value would give "1.004"; cutting its decimal text
  // gives "1.005". Reading back differs by name: Price needs the whole text to be a number, so
  // "1.5x" gives 0.0, while PageCount takes the leading integer, so "12abc" gives 12. Texts that
  // are not in the resources come back as their key.
  const struct {
    const char* what;
    QVariant shown, expected;
  } cases[] = {
      {"Price 2.5", Forward("Price", 2.5), QString("2.500")},
      {"Price 0.12399 cut, not rounded", Forward("Price", 0.12399), QString("0.123")},
      {"Price 1.005 from its decimal text", Forward("Price", 1.005), QString("1.005")},
      {"Price 1e-7", Forward("Price", 1e-7), QString("0.000")},
      {"Price -1.23456 toward zero", Forward("Price", -1.23456), QString("-1.234")},
      {"Price 123456789.5", Forward("Price", 123456789.5), QString("123456789.500")},
      {"Price integer 3", Forward("Price", 3), QString("3.000")},
      {"Price text passes", Forward("Price", QString("12,5 x")), QString("12,5 x")},
      {"Price null", Forward("Price", null), null},
      {"PaperSize like Price", Forward("PaperSize", 210.0), QString("210.000")},
      {"Price reverse", Reverse("Price", QString("2.500")), 2.5},
      {"Price reverse abc", Reverse("Price", QString("abc")), 0.0},
      {"Price reverse 1.5x", Reverse("Price", QString("1.5x")), 0.0},
      {"PageCount 12abc", Reverse("PageCount", QString("12abc")), qlonglong{12}},
      {"PageCount abc", Reverse("PageCount", QString("abc")), qlonglong{0}},
      {"PageCount -7 pages", Reverse("PageCount", QString(" -7 pages")), qlonglong{-7}},
      {"PageCount shows 12", Forward("PageCount", 12), QString("12")},
      {"Capacity shows 2.5", Forward("Capacity", 2.5), QString("2.5")},
      {"Recode 1", Forward("Recode", 1), QString("yes")},
      {"Recode 1 is the yes text", Forward("Recode", 1), CMLocalizedString("IDS_CM046")},
      {"Recode 2 without a text: its key", Forward("Recode", 2), QString("IDS_CM047")},
      {"Recode 0", Forward("Recode", 0), QString("")},
      {"Recode reverse yes", Reverse("Recode", QString("yes")), qlonglong{1}},
      {"Recode reverse x", Reverse("Recode", QString("x")), qlonglong{0}},
      {"PaperSizeType 3", Forward("PaperSizeType", 3), null},
      {"PaperSizeType 0 without a text: its key", Forward("PaperSizeType", 0), QString("IDC_ANY_PAPER_RADIO")},
      {"PaperSizeType has no reverse", Reverse("PaperSizeType", QString("IDC_ANY_PAPER_RADIO")), null},
      {"DecimalSeparator", Forward("DecimalSeparator", QString("1.5")), QString("1,5")},
      {"DecimalSeparator reverse", Reverse("DecimalSeparator", QString("1,5")), QString("1.5")},
      {"Price then DecimalSeparator", Forward("DecimalSeparator", Forward("Price", 1.005)), QString("1,005")},
  };
  // The type is compared along with the text, so a PageCount read back as an int or a double would
  // fail even with the right digits.
  for (const auto& c : cases) EXPECT_EQ(Described(c.shown), Described(c.expected)) << c.what;
  EXPECT_FALSE(CMValueTransformer::valueTransformerForName("PaperSizeType")->allowsReverseTransformation());
  // Unregistered names yield a null pointer, the case Forward and Reverse guard against.
  EXPECT_EQ(CMValueTransformer::valueTransformerForName("NoSuchName"), nullptr);
}

TEST_F(Transformers, AValueThatShowsAsZeroNeverShowsAMinusSign) {
  // The sign depends on the digits left after the cut: -0.000999 is cut to 0.000 and loses its
  // minus, while -0.001 keeps a non-zero digit and stays "-0.001". Negative zero counts as zero
  // too.
  const struct {
    const char* name;
    double value;
    const char* shown;
  } cases[] = {
      {"Price", -1e-7, "0.000"},    {"Price", -0.0004, "0.000"},   {"Price", -0.0, "0.000"},
      {"Price", -0.000999, "0.000"}, {"PaperSize", -1e-7, "0.000"}, {"PaperSize", -0.0004, "0.000"},
      {"Price", -0.001, "-0.001"},  {"PaperSize", -2.5, "-2.500"},
  };
  for (const auto& c : cases) {
    const QVariant shown = Forward(c.name, c.value);
    EXPECT_EQ(shown.toString().toStdString(), c.shown) << c.name << " " << c.value;
    // The expected text is derived from the row's own: "-2.500" becomes "-2,500". This second pass
    // shows that swapping the mark does not bring a minus sign back.
    const std::string marked = QString(c.shown).replace('.', ',').toStdString();
    EXPECT_EQ(Forward("DecimalSeparator", shown).toString().toStdString(), marked)
        << c.name << " " << c.value << " with the configured mark";
  }
}

TEST_F(Transformers, EachKindOfFieldTakesOnlyWhatItsValueIsMadeOf) {
  // These states judge characters and length while typing, not whether the value is in range: a
  // Count of 10001 is still Acceptable. Name limits count characters, 128 for a cost name and 255
  // for a printer name. U+3042 takes three bytes in UTF-8, so 43 of them make 129 bytes but pass
  // here as 43 characters.
  const struct {
    CMFieldKind kind;
    QString typed;
    QValidator::State state;
  } cases[] = {
      {CMFieldKind::Price, "12,5", QValidator::Acceptable},
      {CMFieldKind::Price, "12a", QValidator::Invalid},
      {CMFieldKind::Price, "1234567,8915", QValidator::Acceptable},  // the check at OK cuts the fourth decimal
      {CMFieldKind::Price, "10000000,000", QValidator::Acceptable},  // too large: the check at OK names the limit
      {CMFieldKind::Size, "1524,5", QValidator::Acceptable},
      {CMFieldKind::Size, "15-", QValidator::Invalid},
      {CMFieldKind::Count, "100", QValidator::Acceptable},
      {CMFieldKind::Count, "100,5", QValidator::Invalid},
      {CMFieldKind::Count, "10001", QValidator::Acceptable},
      {CMFieldKind::CostName, QString(128, 'x'), QValidator::Acceptable},
      {CMFieldKind::CostName, QString(129, 'x'), QValidator::Invalid},
      {CMFieldKind::CostName, QString(43, QChar(0x3042)), QValidator::Acceptable},  // 129 bytes: the check at OK
      {CMFieldKind::CostName, "Binding 2", QValidator::Acceptable},
      {CMFieldKind::PrinterName, QString(255, 'p'), QValidator::Acceptable},
      {CMFieldKind::PrinterName, QString(256, 'p'), QValidator::Invalid},
  };
  for (const auto& c : cases) {
    // A fresh owner for each row: the formatter is its child, so Qt deletes it when the owner goes
    // out of scope at the end of the round, and the test must not delete it.
    QObject owner;
    CMTextFiledFormatter* formatter = CMNewFieldFormatter(c.kind, &owner);
    ASSERT_NE(formatter, nullptr);
    EXPECT_EQ(formatter->parent(), &owner);
    QString text = c.typed;
    // validate() takes the text and cursor by reference, so both need to be variables; the cursor
    // stands at the end, as after typing.
    int cursor = static_cast<int>(text.size());
    EXPECT_EQ(formatter->validate(text, cursor), c.state) << c.typed.left(20).toStdString();
  }
}

TEST_F(Transformers, NumberFormatterKeepsDigitsAndOneConfiguredMark) {
  // A refused text is left as it was, so "1a" stays "1a". A lone "a" is different: it is accepted
  // but emptied, with the cursor set to 0. The comma is allowed once, and only with decimalPoint
  // on; the point is refused since the configured mark is a comma. A length limit of 0 refuses
  // even a single digit.
  const struct {
    bool decimalPoint;
    int maxLength;
    const char* typed;
    QValidator::State state;
    const char* after;  // the text the field then holds
    int cursor;         // -1: unchanged
  } cases[] = {
      {true, 10, "12,5", QValidator::Acceptable, "12,5", -1},
      {true, 10, "12,5,3", QValidator::Invalid, "12,5,3", -1},
      {true, 10, "1a", QValidator::Invalid, "1a", -1},
      {true, 10, "12.5", QValidator::Invalid, "12.5", -1},
      {true, 10, "a", QValidator::Acceptable, "", 0},
      {true, 10, ",", QValidator::Acceptable, ",", -1},
      {true, 10, "", QValidator::Acceptable, "", 0},
      {false, 10, "1,5", QValidator::Invalid, "1,5", -1},
      {false, 10, "15", QValidator::Acceptable, "15", -1},
      {true, 3, "1234", QValidator::Invalid, "1234", -1},
      {true, 0, "1", QValidator::Invalid, "1", -1},
  };
  for (const auto& c : cases) {
    CMTextFiledNumberFormatter formatter;
    formatter.setDecimalPoint(c.decimalPoint);
    formatter.setMaxLength(c.maxLength);
    QString text = c.typed;
    // 99 lies beyond the end of all the texts, so a cursor that was left alone can be told from
    // one that was set to 0.
    int cursor = 99;
    EXPECT_EQ(formatter.validate(text, cursor), c.state) << c.typed;
    EXPECT_EQ(text.toStdString(), c.after) << c.typed;
    EXPECT_EQ(cursor, c.cursor < 0 ? 99 : c.cursor) << c.typed;
  }
}

// Runs without the fixture, as this formatter needs no mark or other setting from the fake.
TEST(TextFormatter, RefusesEveryCharacterUntilTheLayoutSetsALimit) {
  CMTextFiledFormatter formatter;
  QString text = "1";
  int cursor = 1;
  EXPECT_EQ(formatter.validate(text, cursor), QValidator::Invalid);
  // The same "1" that was just refused now passes, so the limit alone made the difference. With a
  // limit of 3, the four characters of "abcd" are refused again.
  formatter.setMaxLength(3);
  EXPECT_EQ(formatter.validate(text, cursor), QValidator::Acceptable);
  text = "abcd";
  EXPECT_EQ(formatter.validate(text, cursor), QValidator::Invalid);
}

}  // namespace
}  // namespace zarvet::test
