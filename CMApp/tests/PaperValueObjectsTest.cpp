// The paper value objects of the media tab and sheet: sizes and their kinds, equality, the price
// row's unset, modified and editable states with their notices, copies, the conversion into the
// manager's paper record and the small text converters.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "CMPaperLengthStringTransformer.h"
#include "CMPaperUnitPrice.h"
#include "CTypeUtils.h"
#include "FacadeTree.h"
#include "UnitCostRecords.h"

namespace zarvet::test {
namespace {

// Entries in the key and quoted text form of a .strings table. The tests below expect these texts
// back as the size names "General purpose" and "8 in roll" and as the price text "Not set", so a
// change here must be matched there.
constexpr const char* kPaperTexts = R"TBL(
"IDS_CM026" = "General purpose";
"ID_NONE_SETTING_STR" = "Not set";
"ID_CUSTOM_QUORIX_8IN" = "8 in roll";
)TBL";

class PaperValueObjects : public FacadeTree {
 protected:
  // The base set-up runs first because the path is built from its contents_. Append mode keeps the
  // entries already in the table. If the file can't be opened, the fatal assertion ends the set-up
  // and gtest skips the test body.
  void SetUp() override {
    FacadeTree::SetUp();
    FILE* f = std::fopen((contents_ + "/Resources/en.lproj/Localizable.strings").c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs(kPaperTexts, f);
    std::fclose(f);
  }
  // A row of a size with a price text; the listener collects the keys it hears.
  CMPaperUnitPrice Row(const CMPaperSize& size, const QString& price) {
    CMPaperUnitPrice row;
    row.setPaperSize(size);
    row.setPaperType(CMPaperType("plain", "Plain"));
    row.setPriceValue(price);
    // The setters above mark the row modified, so the flag is reset here. The listener is attached
    // only after that, which leaves heard_ free of the notices from building the row.
    row.clearModified();
    row.setListener([this](const char* key) { heard_.push_back(key); });
    return row;
  }
  // Keys in the order they were sent. Tests compare the whole list, so they clear it wherever
  // earlier notices would mix with the expected ones.
  std::vector<std::string> heard_;
};

TEST_F(PaperValueObjects, SizesTakeNameAndKindFromTheTableAndTheKindTextOnlyOutsideIt) {
  // The kind matters only for an identifier the table lacks: "no_such_size" becomes roll or cut by
  // it, and "Sheet" gives neither. "custom_quorix_8in" stays a roll although "CutPaper" is passed;
  // its width is 8 × 25.4 = 203.2 and its length 0, so only the length can be edited. The user
  // size has zero measures too, yet neither is editable.
  const struct {
    const char* identifier;
    const char* kind;
    const char* name;
    double width, length;  // in the configured units (millimetres here)
    bool general, unknown, roll, cut, user;
    bool widthEditable, lengthEditable;
  } cases[] = {
      {"general-purpose", "RollPaper", "General purpose", 0, 0, true, false, false, false, false, true, true},
      {"no_such_size", "RollPaper", "no_such_size", 0, 0, false, true, true, false, false, true, true},
      {"no_such_size", "CutPaper", "no_such_size", 0, 0, false, true, false, true, false, true, true},
      {"no_such_size", "Sheet", "no_such_size", 0, 0, false, true, false, false, false, true, true},
      {"iso_a4_210x297mm", "RollPaper", "A4", 210, 297, false, false, false, true, false, false, false},
      {"custom_quorix_8in", "CutPaper", "8 in roll", 203.2, 0, false, false, true, false, false, false, true},
      {"UserDefinitionSize", "", "UserDefinitionSize", 0, 0, false, false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.identifier) + " " + c.kind);
    const CMPaperSize size = CMPaperSize::paperSizeWithIdentifier(c.identifier, c.kind);
    EXPECT_EQ(size.identifier(), c.identifier);
    EXPECT_EQ(size.name(), c.name);
    EXPECT_DOUBLE_EQ(size.width(), c.width);
    EXPECT_DOUBLE_EQ(size.length(), c.length);
    EXPECT_EQ(size.isGeneral(), c.general);
    EXPECT_EQ(size.isUnknowPaperSize(), c.unknown);
    EXPECT_EQ(size.isRollPaper(), c.roll);
    EXPECT_EQ(size.isCutPaper(), c.cut);
    EXPECT_EQ(size.isUserPaper(), c.user);
    // A fresh row per case, so what is editable follows from the size alone. Count and price stay
    // editable for every size listed.
    CMPaperUnitPrice row;
    row.setPaperSize(size);
    EXPECT_EQ(row.isWidthEditable(), c.widthEditable);
    EXPECT_EQ(row.isLengthEditable(), c.lengthEditable);
    EXPECT_TRUE(row.isCountOfUnitEditable() && row.isPriceEditable());
  }
  EXPECT_FALSE(CMPaperUnitPrice().isWidthEditable() || CMPaperUnitPrice().isLengthEditable()) << "no size";
}

TEST_F(PaperValueObjects, ObjectsAreEqualByIdentifierAndHashAlike) {
  const CMPaperSize general = CMPaperSize::generalPaperSize();
  // The kind differs from anything the general size uses, which shows that it takes no part in
  // equality or in the hash.
  const CMPaperSize named = CMPaperSize::paperSizeWithIdentifier("general-purpose", "whatever");
  EXPECT_TRUE(general == named);
  EXPECT_EQ(qHash(general), qHash(named));
  EXPECT_NE(general.hash(), 0u);
  EXPECT_FALSE(general == CMPaperSize("iso_a4_210x297mm", ""));
  // A type made from a bare name equals one with the same identifier and a display name. Equal
  // objects must also hash alike, or lookups in Qt's hash containers would miss them.
  const CMPaperType other = CMPaperType::initWithOtherPaperSizeName("plain");
  EXPECT_TRUE(other == CMPaperType("plain", "Plain"));
  EXPECT_EQ(qHash(other), qHash(CMPaperType("plain", "Plain")));
  EXPECT_FALSE(other == CMPaperType("photo", "Plain"));
  EXPECT_TRUE(CMPrinter("P1", "one") == CMPrinter("P1", "two"));
  EXPECT_EQ(qHash(CMPrinter("P1", "one")), qHash(CMPrinter("P1", "two")));
  EXPECT_FALSE(CMPrinter("P1", "one") == CMPrinter("P2", "one"));
}

TEST_F(PaperValueObjects, ClearingAPriceKeepsAnUnsetOneAndClearsASetOneAsAModification) {
  // Unset is the value "-1", not empty text. Clearing an unset price leaves "-1" and sends
  // nothing, while clearing "12.500" stores "", which counts as set and modified and sends four
  // notices in this order.
  const struct {
    const char* price;
    const char* after;
    bool unsetAfter, modified;
    std::vector<std::string> heard;
  } cases[] = {
      {"-1", "-1", true, false, {}},
      {"12.500", "", false, true, {"priceValue", "price", "isUnset", "isModified"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    heard_.clear();
    CMPaperUnitPrice row = Row(CMPaperSize(), c.price);
    // getPrice gives the text to show, with "-1" turned into "Not set"; priceValue, checked below,
    // gives the stored value.
    EXPECT_EQ(row.getPrice(), std::string(c.price) == "-1" ? "Not set" : c.price);
    row.setPrice("");
    EXPECT_EQ(row.priceValue(), c.after);
    EXPECT_EQ(row.isUnset(), c.unsetAfter);
    EXPECT_EQ(row.isModified(), c.modified);
    EXPECT_EQ(heard_, c.heard);
  }
}

TEST_F(PaperValueObjects, TheSameTextAgainSendsNoNoticeButStillMarksTheRowModified) {
  CMPaperUnitPrice row = Row(CMPaperSize(), "5");
  row.setWidth("210");
  EXPECT_EQ(heard_, (std::vector<std::string>{"width", "isModified"}));
  row.clearModified();
  // Emptied after clearModified, so that only notices from the second setWidth are compared.
  heard_.clear();
  row.setWidth("210");
  EXPECT_EQ(heard_, std::vector<std::string>{"isModified"});
  EXPECT_TRUE(row.isModified());
}

TEST_F(PaperValueObjects, ACopyIsModifiedWithoutPrinterRecordsWhileAValueCopyKeepsThemButNotTheListener) {
  CMPaperUnitPrice row = Row(CMPaperSize("iso_a4_210x297mm", ""), "7");
  row.setId(9);
  row.setWidth("210");
  row.priceValueIsMultiValue = true;
  // Record lengths are whole thousandths of the row's unit: 210 becomes 210000.
  row.originalItems["P1"] = PaperRecord("iso_a4_210x297mm", "plain", 210000, 297000, 1, 7000);
  // Without this reset the row would still be modified from its setters, and the checks could not
  // tell that copy() sets the flag itself while a value copy takes it over.
  row.clearModified();
  heard_.clear();

  const CMPaperUnitPrice copied = row.copy();
  EXPECT_TRUE(copied.isModified());
  EXPECT_TRUE(copied.originalItems.empty());
  EXPECT_FALSE(copied.priceValueIsMultiValue);
  EXPECT_EQ(copied.id(), 9);
  EXPECT_EQ(copied.width(), "210");
  EXPECT_EQ(copied.priceValue(), "7");
  EXPECT_EQ(copied.paperSize().identifier(), "iso_a4_210x297mm");
  EXPECT_EQ(copied.paperType().identifier(), "plain");

  CMPaperUnitPrice value = row;
  EXPECT_FALSE(value.isModified());
  EXPECT_EQ(value.originalItems.count("P1"), 1u);
  // "300" differs from the "210" already held, so an attached listener would have heard the
  // change.
  value.setWidth("300");
  EXPECT_TRUE(heard_.empty()) << "the copy has no listener";
}

TEST_F(PaperValueObjects, RowsBecomeManagerRecordsInStoredForms) {
  // The negative price "-2.5" is stored as "-1", "12.5" as 12.5 × 1000 = "12500", and an empty
  // price stays empty instead of becoming zero.
  const struct {
    const char* what;
    const char* price;
    bool other, modified;
    const char* storedPrice;
  } cases[] = {
      {"unset", "-2.5", false, true, "-1"},
      {"priced", "12.5", false, false, "12500"},
      {"empty price", "", true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CMPaperUnitPrice row;
    row.setId(3);
    row.setPaperSize(CMPaperSize("iso_a4_210x297mm", ""));
    // A type made by name passes its identifier on as the media type but leaves the record's paper
    // name empty.
    row.setPaperType(c.other ? CMPaperType::initWithOtherPaperSizeName("satin") : CMPaperType("plain", "Plain"));
    row.setWidth("210");
    row.setCountPerUnit("2");
    row.setPriceValue(c.price);
    row.setModified(c.modified);
    row.lengthIsMultiValue = true;
    // Four different numbers, so a mixed-up field would show; the third one is needNumber.
    row.originalItems["P1"] = PaperRecord("iso_a4_210x297mm", "plain", 1, 2, 3, 4);
    CCostCalculateManager::CPaperCostSettingData record;
    // The converter has to overwrite this old value, since a record may be reused.
    record.extra = "stale";
    CTypeUtils::ConvertPaperUnitPriceToPaperCostSettingData(row, &record);
    EXPECT_EQ(record.listID, 3);
    EXPECT_EQ(record.editType, c.modified ? 2 : 0);
    EXPECT_EQ(record.paperName.str(), c.other ? "" : "Plain");
    EXPECT_EQ(record.mediaTypeId.str(), c.other ? "satin" : "plain");
    EXPECT_EQ(record.mediaSizeId.str(), "iso_a4_210x297mm");
    EXPECT_EQ(record.width.str(), "210000");
    EXPECT_EQ(record.length.str(), "") << "no length text";
    EXPECT_EQ(record.countPerUnit.str(), "2");
    EXPECT_EQ(record.price.str(), c.storedPrice);
    EXPECT_EQ(record.extra.str(), "");
    EXPECT_TRUE(record.lengthIsMultiValue);
    ASSERT_EQ(record.originalItems.count("P1"), 1u);
    EXPECT_EQ(record.originalItems.at("P1").needNumber, 3);
  }
  // Starts with two records, so a result of one proves that the list is replaced, not appended to.
  std::vector<CCostCalculateManager::CPaperCostSettingData> records(2);
  CTypeUtils::ConvertPaperUnitPricesToPaperCostSettingData({CMPaperUnitPrice()}, &records);
  EXPECT_EQ(records.size(), 1u);
}

TEST_F(PaperValueObjects, TextConvertersCutTowardZeroAndReplaceTheirOutput) {
  // The negative case separates cutting from flooring: -1.23456 gives "-1.234", where flooring
  // would give -1.235. Zero still gets three decimals.
  const struct {
    double value;
    const char* text;
  } roundings[] = {{2.9999, "2.999"}, {-1.23456, "-1.234"}, {1.23456, "1.234"}, {0, "0.000"}};
  for (const auto& r : roundings) EXPECT_EQ(CTypeUtils::StringByRoundingDownWithDouble(r.value), r.text) << r.value;

  CString text = "old";
  // A null pointer empties the string instead of leaving "old" in place.
  CTypeUtils::SetString(&text, nullptr);
  EXPECT_EQ(text.str(), "");
  CTypeUtils::SetString(&text, "new");
  EXPECT_EQ(text.str(), "new");

  std::list<std::string> texts = {"stale"};
  CTypeUtils::ConvertStringArrayTo(QStringList{"Grün", "b"}, &texts);
  EXPECT_EQ(texts, (std::list<std::string>{"Grün", "b"}));
  std::vector<std::pair<std::string, std::string>> spans = {{"x", "y"}};
  // FromDate becomes the first of the pair and ToDate the second, and the earlier pair is dropped.
  CTypeUtils::ConvertSpanArrayTo(QVariantList{QVariantMap{{"FromDate", "2024/01/01"}, {"ToDate", "2024/01/31"}}}, &spans);
  EXPECT_EQ(spans, (std::vector<std::pair<std::string, std::string>>{{"2024/01/01", "2024/01/31"}}));

  // Kind 1 converts widths both ways, 210000 to display text and "210" back to 210000. Kind 3
  // converts nothing and gives empty text or 0.
  const CMPaperLengthStringTransformer width(1), none(3);
  EXPECT_EQ(width.transformedValue(210000.0).toString(), facade_->createPaperWidthFromInternalPaperWidth(210000));
  EXPECT_DOUBLE_EQ(width.reverseTransformedValue(QString("210")).toDouble(), 210000);
  EXPECT_EQ(none.transformedValue(210000.0).toString(), "");
  EXPECT_DOUBLE_EQ(none.reverseTransformedValue(QString("210")).toDouble(), 0);
  // An invalid value stays invalid rather than turning into empty text.
  EXPECT_FALSE(width.transformedValue(QVariant()).isValid());
}

}  // namespace
}  // namespace zarvet::test
