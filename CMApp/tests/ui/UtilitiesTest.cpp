// Text repair, the user-defaults store, texts with units and calendar days.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "CLocale.h"
#include "CMLocalizedString.h"
#include "CMAddPrinterWindowController.h"
#include "CMSavePanel.h"
#include "CMUserDefaults.h"
#include "ConfigAdapter.h"
#include "DateExtends.h"
#include "IFileDialogs.h"
#include "FacadeTree.h"
#include "StringExtends.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

// A save panel that answers the name typed and keeps the filter it offered.
class TypedName final : public IFileDialogs {
 public:
  // A test sets typed before the call. filter stays empty until saveFileName() has run, so it also
  // shows that the panel was asked.
  QString typed, filter;
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString& offered) override {
    filter = offered;
    return typed;
  }
  QString existingDirectory(const QString&, const QString&) override { return {}; }
};

TEST(SavePanel, ACsvOnlyPanelAddsTheSuffixANameWasTypedWithout) {
  // Only the ending counts, in either case and with its spelling kept: "/x/COSTS.CSV" stays, while
  // "/x/a.csv.bak" gains a second suffix. An empty answer must stay empty, or cancelling would
  // yield a file called ".csv".
  const struct {
    const char *typed, *chosen;
  } cases[] = {
      {"/x/costs", "/x/costs.csv"},       {"/x/costs.csv", "/x/costs.csv"}, {"/x/COSTS.CSV", "/x/COSTS.CSV"},
      {"/x/costs.txt", "/x/costs.txt.csv"}, {"/x/a.csv.bak", "/x/a.csv.bak.csv"}, {"", ""},  // cancelled
  };
  for (const auto& c : cases) {
    TypedName panel;
    panel.typed = c.typed;
    EXPECT_EQ(CMSaveFileNameOfType(panel, "Export", "", "csv"), QString(c.chosen)) << c.typed;
    EXPECT_EQ(panel.filter, "CSV (*.csv)");
  }
}

TEST(TextRepair, CutSequencesBecomeTheReplacementCharacterAndStrayBytesFail) {
  using StringExtends::stringByRepairingUTF8String;
  using StringExtends::stringWithUTF8StringIfNilThenBlank;
  const QString replacement(QChar(0xFFFD));
  // E3 81 82 is the whole three-byte character U+3042; the E3 after it lacks two bytes and becomes
  // one replacement. F0 9F, two bytes of four, also becomes just one. Some literals are split
  // because a \x escape swallows every hex digit after it: "\x80b" would be read as a single
  // number.
  const struct {
    const char* what;
    std::string bytes;
    bool repaired;
    QString text;
  } repairs[] = {
      {"whole character then a cut one", "\xE3\x81\x82\xE3", true, QString(QChar(0x3042)) + replacement},
      {"cut four-byte lead only", "a\xF0\x9F", true, "a" + replacement},
      {"empty", "", true, ""},
      {"stray continuation byte inside", "a\x80" "b", false, {}},
      {"valid text unchanged", "Gr\xC3\xBC\xC3\x9F" "e", true, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e")},
  };
  for (const auto& c : repairs) {
    const auto repaired = stringByRepairingUTF8String(c.bytes);
    // Asserted before the value is used, and with the case's name, since an empty optional has no
    // text to compare.
    ASSERT_EQ(repaired.has_value(), c.repaired) << c.what;
    if (repaired) {
      EXPECT_EQ(*repaired, c.text) << c.what;
    }
  }
  // Unlike the repair, this decoder always gives a text. A stray byte costs the whole string, so
  // "ab", 80, "cd" becomes a single replacement character, while a cut at the end costs only the
  // cut character.
  const struct {
    const char* what;
    const char* bytes;
    QString text;
  } decodes[] = {
      {"null pointer", nullptr, ""},
      {"stray byte inside", "ab\x80" "cd", replacement},
      {"cut at the end", "\xE3\x81\x82\xE3", QString(QChar(0x3042)) + replacement},
      {"plain", "Paper", "Paper"},
  };
  for (const auto& c : decodes) {
    const QString text = stringWithUTF8StringIfNilThenBlank(c.bytes);
    // Checked apart from the text because Qt's == treats a null QString and an empty one as equal.
    EXPECT_FALSE(text.isNull()) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
  EXPECT_FALSE(StringExtends::stringWithStringIfNilThenBlank(nullptr).isNull());
}

// Runs each test on an empty store. The defaults object is shared by the whole process, so tests
// have to go through loadProperties() to make it match the file they have just written or removed.
class UserDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder goes first and the reload second; the other way round, the shared object would
    // keep the values an earlier test left on disk.
    std::filesystem::remove_all(StoreFolder());
    CMUserDefaults::sharedUserDefaults()->loadProperties();
  }
  // XDG_CONFIG_HOME has to be set before any test here runs, as a std::string cannot be built from
  // the null that getenv() returns otherwise.
  static std::string StoreFolder() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/zarvet"; }
  static std::string StoreFile() { return StoreFolder() + "/userdefaults.conf"; }
};

TEST_F(UserDefaults, AnEmptyStoreShowsEveryBarAZeroFrameAndAFirstLaunch) {
  const CMUserDefaults* d = CMUserDefaults::sharedUserDefaults();
  EXPECT_TRUE(d->isNavigationToolBarEnabled());
  EXPECT_TRUE(d->isStandardToolBarEnabled());
  EXPECT_TRUE(d->isStatusBarEnabled());
  EXPECT_EQ(d->mainWindowFrame(), QRectF());
  EXPECT_TRUE(d->isFirstLaunch());
}

TEST_F(UserDefaults, PropertiesRoundTripThroughAPrivateFileWrittenWhole) {
  CMUserDefaults* d = CMUserDefaults::sharedUserDefaults();
  // In the file the community holds a backslash and an n, the stored form of a line break. No
  // setter touches this key, so it shows whether a save keeps entries it did not change.
  ASSERT_TRUE(WriteFile(StoreFile(), "SO_SnmpCommunity=pub\\nlic\nCMStatusBarEnabled=YES\n"));
  // Loading before saving is what brings the community into memory; the save writes the whole file
  // from there.
  d->loadProperties();
  d->setStatusBarEnabled(false);
  d->setMainWindowFrame(QRectF(10, 20, 800, 600));
  d->setFirstLaunch(false);
  ASSERT_TRUE(d->writeAllProperties());
  const std::string text = ReadFile(StoreFile());
  EXPECT_NE(text.find("CMMainWindowFrame={{10, 20}, {800, 600}}\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SO_SnmpCommunity=pub\\nlic\n"), std::string::npos) << text;
  struct stat st {};
  ASSERT_EQ(stat(StoreFile().c_str(), &st), 0);
  // The mask drops the file type bits. What is left must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Memory is set to different values first, so the checks after the reload can only pass with
  // what the file holds.
  d->setStatusBarEnabled(true);
  d->setMainWindowFrame(QRectF());
  d->loadProperties();
  EXPECT_FALSE(d->isStatusBarEnabled());
  EXPECT_EQ(d->mainWindowFrame(), QRectF(10, 20, 800, 600));
  EXPECT_FALSE(d->isFirstLaunch());
  EXPECT_EQ(d->stringForKey("SO_SnmpCommunity"), "pub\nlic");
}

TEST_F(UserDefaults, ValuesWithBackslashesAndLineBreaksReadBackAsTheyWereSet) {
  // These are the values that escaping can confuse: a backslash followed by n against a real line
  // break, a backslash at the very end, and the sign that parts key from value. Each must come
  // back exactly, so backslashes need escaping as well as breaks.
  const QString values[] = {"a\\nb", "x\\", "\\", "\\\\n", "a\nb", "\\r\r", "pub\\lic", "="};
  CMUserDefaults* d = CMUserDefaults::sharedUserDefaults();
  for (const QString& value : values) {
    d->setString("SomeKey", value);
    ASSERT_TRUE(d->synchronize());
    // The SNMP community the add-printer window keeps, through its own store and read.
    CMAddPrinterWindowController::setCommunityName(value);
    // Changes only memory, after the save; if loadProperties() did not restore the key, "changed"
    // would show up below.
    d->setString("SomeKey", "changed");
    d->loadProperties();
    EXPECT_EQ(d->stringForKey("SomeKey"), value) << ReadFile(StoreFile());
    EXPECT_EQ(CMAddPrinterWindowController::getCommunityName(), value) << ReadFile(StoreFile());
  }
}

TEST_F(UserDefaults, AValueThatDoesNotReadGivesTheKeysDefault) {
  ASSERT_TRUE(WriteFile(StoreFile(),
                        "CMNavigationToolBarEnabled=maybe\nCMStandardToolBarEnabled=NO\n"
                        "CMMainWindowFrame={{10, 20}, {800}}\nCMFirstLaunch=\n"));
  CMUserDefaults* d = CMUserDefaults::sharedUserDefaults();
  d->loadProperties();
  // Each bad value falls back alone: "maybe" and the empty text give true, and the frame with
  // three numbers gives the zero rectangle, while the NO between them is still read.
  EXPECT_TRUE(d->isNavigationToolBarEnabled());
  EXPECT_FALSE(d->isStandardToolBarEnabled());
  EXPECT_EQ(d->mainWindowFrame(), QRectF());
  EXPECT_TRUE(d->isFirstLaunch());
  // Blanks may stand anywhere between the parts, the origin may be negative and exponents count,
  // so 1e3 is 1000. A negative width, text after the last brace or missing braces give no frame at
  // all.
  const struct {
    const char* text;
    bool reads;
    QRectF frame;
  } frames[] = {
      {"{{10, 20}, {800, 600}}", true, QRectF(10, 20, 800, 600)},
      {" { {-5.5,0} , {1e3, 2} } ", true, QRectF(-5.5, 0, 1000, 2)},
      {"{{10, 20}, {-800, 600}}", false, {}},
      {"{{10, 20}, {800, 600}} extra", false, {}},
      {"10 20 800 600", false, {}},
  };
  for (const auto& f : frames) {
    const auto frame = CMUserDefaults::FrameFromText(f.text);
    EXPECT_EQ(frame.has_value(), f.reads) << f.text;
    if (frame) {
      EXPECT_EQ(*frame, f.frame) << f.text;
    }
  }
}

class UnitTexts : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    const std::string table = contents_ + "/Resources/en.lproj/Localizable.strings";
    // The key is added to the table the base has just written, keeping its other texts, which the
    // test also looks up.
    WriteFile(table, ReadFile(table) + "\"IDS_WIDTH_CAPTION\" = \"Width (%@)\";\n");
    fake_.Text("CC_GetPaperWidthIF", "mm");
  }
};

TEST_F(UnitTexts, AUnitTextFillsTheKeysPlaceholder) {
  ConfigAdapter config;
  const QString unit = config.getPaperWidthLocalizeString(CLengthAreaUnit::USAGE_UNIT_COST);
  // With an empty unit the next check would still pass, on "Width ()", and prove nothing about the
  // unit.
  ASSERT_FALSE(unit.isEmpty());
  EXPECT_EQ(CMLocalizedStringWithWidthUnit("IDS_WIDTH_CAPTION", 278, config), "Width (" + unit + ")");
  EXPECT_EQ(CMLocalizedString("IDS_CM006"), "Printer");
  // A key that the table lacks is returned as its own text.
  EXPECT_EQ(CMLocalizedString("IDS_NOT_IN_THE_TABLE"), "IDS_NOT_IN_THE_TABLE");
  std::string language;
  CLocale::GetLanguage(&language);
  EXPECT_EQ(language, "en");
}

// Pins the process to a zone with clock changes and puts UTC back afterwards, since the zone is
// shared with the tests that follow. Local() and Shown() convert in both directions within that
// zone, so the expectations can be read as wall-clock times.
class CalendarDays : public ::testing::Test {
 protected:
  void SetUp() override { PinZone("Europe/Berlin"); }
  void TearDown() override { PinZone("UTC"); }
  static time_t Local(int year, int month, int day, int hour, int minute, int second) {
    tm t{};
    // struct tm counts years from 1900 and months from 0, so March 2025 is stored as 125 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime() decide whether summer time applies on that date; 0 would
    // claim standard time and shift summer dates by an hour.
    t.tm_isdst = -1;
    return mktime(&t);
  }
  static std::string Shown(time_t when) {
    tm t{};
    localtime_r(&when, &t);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
    return text;
  }
};

TEST_F(CalendarDays, DayEndsAndTimesStayOnTheDayAcrossAClockChange) {
  // This day has 23 hours. Midnight plus 86399 seconds would land on 00:59:59 of the 31st, so the
  // day's end cannot be found by adding a fixed length.
  const time_t changeDay = Local(2025, 3, 30, 10, 15, 0);  // clocks go from 2:00 to 3:00
  const time_t firstMarch = Local(2025, 3, 1, 10, 15, 0);
  EXPECT_EQ(Shown(DateExtends::dateByEndOfDay(changeDay)), "2025-03-30 23:59:59");
  EXPECT_EQ(Shown(DateExtends::dateBybegginingOfDay(changeDay)), "2025-03-30 00:00:00");
  EXPECT_EQ(Shown(DateExtends::dateByEndOfDay(firstMarch)), "2025-03-01 23:59:59");
  // The opposite case, a day of 25 hours: midnight plus 86399 seconds would stop at 22:59:59.
  EXPECT_EQ(Shown(DateExtends::dateByEndOfDay(Local(2025, 10, 26, 1, 0, 0))), "2025-10-26 23:59:59");
  // 2:30 does not exist on this day, so only the date, the first ten characters, is compared and
  // not the time chosen in its place.
  EXPECT_EQ(Shown(DateExtends::dateByAdjustingTimes(changeDay, 2, 30, 0)).substr(0, 10), "2025-03-30");
  // Twelve hours added to midnight would show 13:00 here; the time has to be set as a clock
  // reading.
  EXPECT_EQ(Shown(DateExtends::dateByAdjustingTimes(changeDay, 12, 0, 0)), "2025-03-30 12:00:00");
}

}  // namespace
}  // namespace zarvet::test
