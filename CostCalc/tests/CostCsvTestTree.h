// A fake-driver job-cost maker that writes its CSV files through the staged exporter plug-in, and
// the application's tables and texts the CSV exports take.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeJobLogDB.h"
#include "Golden.h"

namespace zarvet::test {

// The union of the fake's field sets in id order, as the driver merges its stored sets.
inline int g_mergedResult = 0;
// Stands in for the driver's merge. A nonzero g_mergedResult is returned at once with out
// untouched, which lets a test force a failure. Otherwise names keep the order in which they are
// first met: sets {A, B} and {B, C} give A, B, C.
inline int MergedFieldSet(tagJOBLOGDB_FIELDSET_t* out) {
  if (g_mergedResult != 0) return g_mergedResult;
  std::vector<FakeField> all;
  for (const auto& [id, fields] : Fake().fieldSets)
    for (const FakeField& f : fields) {
      bool known = false;
      for (const FakeField& a : all) known = known || a.name == f.name;
      if (!known) all.push_back(f);
    }
  out->count = static_cast<int32_t>(all.size());
  // One spare element keeps the request above zero bytes when there are no fields. The zero fill
  // leaves the members other than name cleared. The array comes from calloc and is not released
  // here, so whoever releases it must use free.
  out->fields = static_cast<tagJOBLOGDB_FIELD_t*>(std::calloc(all.size() + 1, sizeof(tagJOBLOGDB_FIELD_t)));
  for (size_t i = 0; i < all.size(); ++i) std::strcpy(out->fields[i].name, all[i].name.c_str());
  return 0;
}

template <typename Tree>
class CsvMakerTestOn : public FakeMakerTestOn<Tree> {
 protected:
  // Runs after the base set-up because it replaces the maker. g_mergedResult outlives a test, so
  // it is reset here lest a forced failure leak into the next one.
  void SetUp() override {
    FakeMakerTestOn<Tree>::SetUp();
    g_mergedResult = 0;
    module_ = LoadLibrary(ZARVET_STAGE_CONTENTS "/PlugIns/zarvetExporter.plugin");
    ASSERT_NE(module_, nullptr);
    // Fills exporter_ before the maker below receives its address.
    ASSERT_TRUE(BindJobCostExporterFunctions(module_, &this->exporter_));
    JobLogDBFunctions driver = FakeDriver();
    driver.GetMergedFieldSet = MergedFieldSet;
    // The registered pointer is cleared first, because assigning maker_ destroys any maker it held
    // and the registration would otherwise dangle until the new one is set.
    CJobCostMaker::SetJobCostMakerForTesting(nullptr);
    this->maker_ = std::make_unique<CJobCostMaker>(driver, &this->exporter_, FixedSettings("/db", "1000"));
    CJobCostMaker::SetJobCostMakerForTesting(this->maker_.get());
  }
  // The base tears down first, while the plug-in that holds the bound exporter functions is still
  // loaded.
  void TearDown() override {
    FakeMakerTestOn<Tree>::TearDown();
    FreeLibrary(module_);
  }

  // A price book under the printer's own name.
  void PushBook(BookBuilder book, const char* id, const char* name) {
    // The book is taken by value, so it and its lists stay alive until the call below returns; the
    // ink, paper and etc counts are taken from those same lists.
    tagUNIT_COST_t cost = book.Cost();
    tagPRINTER_CAPS_t caps{};
    this->maker_->PriceBooks().SetPrinterCostData(BookBuilder::Printer(id, name), cost, caps,
                                                  static_cast<int>(book.inks.size()),
                                                  static_cast<int>(book.papers.size()),
                                                  static_cast<int>(book.etcs.size()), 0, 0, 0, 1041);
  }

  HMODULE module_ = nullptr;
};

// The application's side of an export: its string tables, paper names per printer and media
// type, texts and localized titles.
struct CsvTables {
  // The key "success" appears twice on purpose: an export that prints "ignored" has taken the
  // later entry instead of the first.
  std::vector<PRINTER_RESULT_STRING_DATA> results{{"success", "Done"}, {"success", "ignored"}};
  std::vector<PRINTER_PURPOSE_STRING_DATA> purposes{{"photo", "Photo"}};
  std::vector<LOGICAL_NAME_STRING_DATA> logicalNames{{"tray_1", "Tray 1"}};
  // The A4 size is given in two scales: 210 x 297 mm in thousandths of a millimetre, and in
  // thousandths of an inch, where 210 / 25.4 = 8.268 gives 8268.
  std::vector<PAPER_NAME_ID_DATA> paperIds{{const_cast<char*>("iso_a4_210x297mm"), 210000, 297000, 8268, 11693}};
  CAPS_MEDIATYPE_PAPER_NAME_LIST caps{};
  std::vector<tagJOBCOST_ELEMENT_t> titles;
  const char* format = "Unknown paper (%s)";
  const char* mask = "***";
  const char* overflow = "Overflow";

  explicit CsvTables(const CapsPaperNameMap& paperNames = {{"P", {{"plain", "Plain Paper"}}}}) {
    // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
    // constructor. The list filled here is released in the destructor.
    EXPECT_TRUE(CCapsPaperNameUtility::ConvertToCapsMediaTypePaperNameList(paperNames, &caps));
  }
  ~CsvTables() { CCapsPaperNameUtility::ReleaseCapsMediaTypePaperNameList(&caps); }
  CsvTables& Title(const char* key, const char* title) {
    tagJOBCOST_ELEMENT_t e{};
    std::strcpy(e.key, key);
    std::strcpy(e.value, title);
    titles.push_back(e);
    return *this;
  }
  // The header borrows the titles array instead of copying it. Add every Title first, as a later
  // one may move the array and leave the pointer stale, and keep this object alive until the
  // export is over.
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t Header(unsigned length = 1, unsigned width = 1, unsigned area = 1) {
    tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
    header.elements = titles.empty() ? nullptr : titles.data();
    header.count = static_cast<int32_t>(titles.size());
    header.lengthUnit = length;
    header.widthUnit = width;
    header.areaUnit = area;
    return header;
  }
  int ExportPage(const std::string& path, const std::vector<int>& indexes, const std::vector<const char*>& sizes,
                 const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& header) {
    return ReqJobCostExportOnMainWindowIF(path.c_str(), indexes.data(), static_cast<int>(indexes.size()),
                                          const_cast<const char**>(sizes.data()), static_cast<int>(sizes.size()),
                                          results.data(), static_cast<int>(results.size()), purposes.data(),
                                          static_cast<int>(purposes.size()), logicalNames.data(),
                                          static_cast<int>(logicalNames.size()), &caps, format, mask, overflow,
                                          paperIds.data(), static_cast<int>(paperIds.size()), header);
  }
};

// access follows links, so a link to nothing counts as absent.
inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// An export to a name in a folder another user may write, whatever that user left there: a
// regular file (or nothing) is replaced by the whole export, anything else is refused with a
// failure and left as it was, with the file a link points at untouched and nothing left beside.
inline void ExpectOnlyARegularFileIsReplaced(const std::function<int(const std::string& path)>& exportTo) {
  namespace fs = std::filesystem;
  const std::string folder = MakeDir("shared");
  const std::string victim = MakeDir("victim") + "/precious";
  ASSERT_TRUE(WriteFile(victim, "precious"));
  const std::string reference = MakeDir("reference") + "/export.csv";
  // The expected bytes come from an export to a fresh folder, so exportTo must write the same
  // content on each call.
  ASSERT_EQ(exportTo(reference), 0);
  const std::string expected = ReadFile(reference);
  const struct {
    const char* what;
    std::function<void(const std::string&)> plant;
    bool replaced;
  } cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"regular file", [](const std::string& d) { WriteFile(d, "old"); }, true},
      {"link to another file", [&](const std::string& d) { fs::create_symlink(victim, d); }, false},
      {"link to nothing", [&](const std::string& d) { fs::create_symlink(victim + ".new", d); }, false},
      {"folder", [](const std::string& d) { fs::create_directory(d); }, false},
      {"FIFO", [](const std::string& d) { mkfifo(d.c_str(), 0600); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "/" + c.what + ".csv";
    c.plant(path);
    // A plain open of a FIFO for writing waits for a reader, and there is none here, so an
    // exporter that did that would hang in this call rather than fail.
    const int result = exportTo(path);
    struct stat st {};
    // lstat looks at the entry itself. With stat, the link to the victim would pass for a regular
    // file and the link to nothing would give an error.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    if (c.replaced) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      // Comparing inside EXPECT_TRUE keeps both whole files out of the failure message.
      EXPECT_TRUE(ReadFile(path) == expected) << "the whole export";
    } else {
      EXPECT_NE(result, 0);
      EXPECT_FALSE(S_ISREG(st.st_mode)) << "left as it was";
    }
    EXPECT_EQ(ReadFile(victim), "precious");
    // This name would exist only if the export had followed the dangling link and created its
    // target.
    EXPECT_FALSE(Exists(victim + ".new"));
    // remove_all deletes a link without touching its target. With the planted entry gone, anything
    // still in the folder is a leftover of the export, and the next case starts from an empty
    // folder.
    fs::remove_all(path);
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing left beside";
  }
}

}  // namespace zarvet::test
