// An application tree for one test: a string table, the recording logger under the logger's
// name and a fake core (in the variant the test names) under the core's name, with the runtime's
// main-bundle seam pointed into it. The fake is opened here first, so the application's loader
// reaches this same instance and the test scripts it through its control functions.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace zarvet::test {

// The texts of the tests' string table (en), and a translation (de) that mismatches a format.
inline const char* kEnglishTable = R"TBL(
"IDS_APP_NAME" = "zarvet";
"IDS_CM005" = "Cost (%@)";
"IDS_CM006" = "Printer";
"IDS_CM011" = "Size (%s)";
"IDS_CM013" = "Width (%s)";
"IDS_CM015" = "Ink used (%s)";
"IDS_CM020" = "Paper (%s) per %s";
"IDS_CM221" = "ml";
"IDS_CM111" = "(Unregistered) ";
"IDS_CM157" = "Year/Month/Day";
"IDS_CM160" = "Period";
"IDS_CM163" = "None";
"IDS_CM164" = "Space";
"IDS_CM165" = "m";
"IDS_CM166" = "cm";
"IDS_CM167" = "mm";
"IDS_CM168" = "ft";
"IDS_CM169" = "in";
"IDS_CM170" = "sq m";
"IDS_CM171" = "sq ft";
"ID_ISO_A4_210X297MM" = "A4";
"ID_NA_LETTER_8_5X11IN" = "Letter";
"ID_INK_B" = "Blue";
"ID_INK_MBK" = "Matte Black";
"IDS_CM040" = "Item";
"IDS_CM042" = "Price (%s)";
"IDS_CM082" = "Tank size (%s)";
"IDS_CM086" = "Paper width (%s)";
"IDS_CM087" = "Paper length (%s)";
"IDS_CM088" = "Sheets per unit";
"IDS_CM089" = "Unknown media (%s)";
"IDS_CM146" = "Ink cost";
"IDS_CM044" = "%d %s tank";
"IDS_CM045" = "%s %.3f x %.3f %s/%s per %d";
"IDS_CM046" = "yes";
"IDS_CM050" = "Ink total (%s)";
"IDS_CM051" = "%s (%s)";
"IDS_CM052" = "Area total (%s)";
"IDS_CM053" = "Sheets";
"IDS_CM054" = "Media %d %s";
"IDS_CM055" = "Other media (%s)";
"IDS_CM078" = "Ink";
"IDS_CM079" = "Paper";
"IDS_CM218" = "Ink %s";
"IDS_CM219" = "%s / %s";
"IDS_CM147" = "Ink used";
"ID_MASK_STRING" = "***";
"ID_OVERFLOW_STRING" = "Overflow";
"IDS_JOBCOMPST_COMP" = "Completed";
"IDS_JOBCOMPST_ERROR" = "Error";
"IDS_JOBCOMPST_UNKNOWN" = "Unknown";
"IDS_CM226" = "Roll 1";
"IDS_CM233" = "Automatic";
"IDS_CM234" = "Photo";
)TBL";
// IDS_CM005 asks for an integer where the English text asks for a string, so an argument that fits
// in English is refused in German. IDS_CM164 is an ordinary translation, which shows that the
// German table is in use.
inline const char* kGermanTable = R"TBL(
"IDS_CM005" = "Kosten (%d)";
"IDS_CM164" = "Leerzeichen";
)TBL";

// Holds one reference to the fake core's library and forwards to its control exports through
// pointers bound once in the constructor. The scripted state lives in the library, not in this
// object, so the application and the test see the same answers.
class FakeCore {
 public:
  // RTLD_NOW makes an unresolved symbol fail here and not at a later call, and RTLD_LOCAL keeps
  // the fake's symbols from satisfying lookups by other libraries.
  explicit FakeCore(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    // After a failed load the pointers stay null, so nothing but Loaded and the destructor may be
    // used.
    if (!handle_) return;
    reset_ = Bind<void (*)()>("FakeReset");
    answer_ = Bind<void (*)(const char*, long)>("FakeSetAnswer");
    text_ = Bind<void (*)(const char*, const char*)>("FakeSetText");
    addColumn_ = Bind<void (*)(const char*, bool, int)>("FakeAddColumn");
    failColumn_ = Bind<void (*)(int)>("FakeFailColumnRead");
    column_ = Bind<bool (*)(int, int*, char*, int, bool*, int*)>("FakeColumn");
    jobsPerPage_ = Bind<int (*)()>("FakeJobsPerPage");
    addLanguage_ = Bind<void (*)(int, const char*, const char*)>("FakeAddLanguage");
    addUnknown_ = Bind<void (*)(const char*, const char*)>("FakeAddUnknown");
    addInkUsedName_ = Bind<void (*)(const char*)>("FakeAddInkUsedName");
    failInkUsedName_ = Bind<void (*)(int)>("FakeFailInkUsedName");
    addPrinter_ = Bind<void (*)(const char*, const char*, unsigned, bool)>("FakeAddPrinter");
    scriptUnitCosts_ = Bind<void (*)(int)>("FakeScriptUnitCosts");
    addCostInk_ = Bind<void (*)(const void*)>("FakeAddCostInk");
    addCostPaper_ = Bind<void (*)(const void*)>("FakeAddCostPaper");
    addCostEtc_ = Bind<void (*)(const void*)>("FakeAddCostEtc");
    addCapsPaper_ = Bind<void (*)(bool, const char*, const char*)>("FakeAddCapsPaper");
    addUsedRow_ = Bind<void (*)(int, const char*, const char*, unsigned)>("FakeAddUsedRow");
    setUsedTotals_ = Bind<void (*)(uint64_t, uint64_t, uint64_t)>("FakeSetUsedTotals");
    addUnpriced_ = Bind<void (*)(int, const char*, const char*, const char*, const char*)>("FakeAddUnpriced");
    addMergedField_ = Bind<void (*)(bool, const char*)>("FakeAddMergedField");
    addFailedPrinter_ = Bind<void (*)(const char*)>("FakeAddFailedPrinter");
    addJob_ = Bind<int (*)(const void*)>("FakeAddJob");
    addJobDetail_ = Bind<void (*)(int, bool, const char*, const char*)>("FakeAddJobDetail");
    sortValue_ = Bind<bool (*)(int, char*, int, bool*, bool*)>("FakeSortValue");
    addCapsMediaName_ = Bind<void (*)(const char*, const char*, const char*)>("FakeAddCapsMediaName");
    callCount_ = Bind<int (*)()>("FakeCallCount");
    addUser_ = Bind<void (*)(const char*, const char*)>("FakeAddUser");
    addImportPrinter_ = Bind<void (*)(const char*, const char*, const char*, const char*)>("FakeAddImportPrinter");
    addFetchError_ = Bind<void (*)(const char*, const char*, const char*)>("FakeAddFetchError");
    setPassword_ = Bind<void (*)(const char*)>("FakeSetPassword");
    addDatabasePrinter_ = Bind<void (*)(const char*, bool, bool)>("FakeAddDatabasePrinter");
    addSearchResult_ = Bind<void (*)(const char*, const char*, const char*)>("FakeAddSearchResult");
    holdSearch_ = Bind<void (*)(bool)>("FakeHoldSearch");
    call_ = Bind<bool (*)(int, char*, int)>("FakeCall");
    setPrinterHideNum_ = Bind<void (*)(const char*, int)>("FakeSetPrinterHideNum");
    addPrinterCostInk_ = Bind<void (*)(const char*, const void*)>("FakeAddPrinterCostInk");
    addPrinterCostPaper_ = Bind<void (*)(const char*, const void*)>("FakeAddPrinterCostPaper");
    addPrinterCostEtc_ = Bind<void (*)(const char*, const void*)>("FakeAddPrinterCostEtc");
    printerCostCount_ = Bind<int (*)(const char*, int)>("FakePrinterCostCount");
    addCapsInk_ = Bind<void (*)(const char*, const void*)>("FakeAddCapsInk");
    addCapsPaperRecord_ = Bind<void (*)(const char*, bool, const void*)>("FakeAddCapsPaperRecord");
    fileExport_ = Bind<bool (*)(bool, int, char*, int)>("FakeFileExport");
    fileExportCount_ = Bind<int (*)(bool)>("FakeFileExportCount");
    addImportInk_ = Bind<void (*)(const char*, const char*, const char*)>("FakeAddImportInk");
    addImportMedia_ = Bind<void (*)(const char* const*)>("FakeAddImportMedia");
    addImportExtra_ = Bind<void (*)(const char*, const char*, const char*)>("FakeAddImportExtra");
    addImportExtraName_ = Bind<void (*)(const char*, const char*)>("FakeAddImportExtraName");
    setCapsTypeNames_ = Bind<void (*)(const char*, const char*, const void*)>("FakeSetCapsTypeNames");
    // A library that another handle keeps loaded also keeps its static data, so scripting starts
    // with a reset instead of relying on a fresh load.
    reset_();
  }
  // dlclose gives back this object's reference only. If the application's loader has opened the
  // library too, it stays mapped and its code remains callable.
  ~FakeCore() {
    if (handle_) dlclose(handle_);
  }
  // A copy would close the same handle a second time.
  FakeCore(const FakeCore&) = delete;
  FakeCore& operator=(const FakeCore&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  void Reset() { reset_(); }
  void Answer(const char* name, long value) { answer_(name, value); }
  void Text(const char* getter, const char* text) { text_(getter, text); }
  // The defaults describe a visible column 80 wide, so a test needs to spell out only what differs
  // from that.
  void AddColumn(const char* name, bool visible = true, int width = 80) { addColumn_(name, visible, width); }
  void FailColumnRead(int position) { failColumn_(position); }
  struct Column {
    int id;
    std::string name;
    bool visible;
    int width;
  };
  // A position the fake cannot answer is reported as a non-fatal failure and the test goes on.
  // Because the record and the name buffer start zeroed, the name is then empty unless the fake
  // wrote to it.
  Column ColumnAt(int position) {
    Column c{};
    char name[256] = {};
    EXPECT_TRUE(column_(position, &c.id, name, sizeof name, &c.visible, &c.width)) << position;
    c.name = name;
    return c;
  }
  int JobsPerPage() { return jobsPerPage_(); }
  void AddLanguage(int list, const char* id, const char* text) { addLanguage_(list, id, text); }
  void AddUnknown(const char* name, const char* value) { addUnknown_(name, value); }
  void AddInkUsedName(const char* name) { addInkUsedName_(name); }
  void FailInkUsedName(int index) { failInkUsedName_(index); }
  // A printer of the core's list; disclosure 0 shows its extra fields, anything else masks them.
  void AddPrinter(const char* id, const char* name, unsigned disclosure = 0, bool registered = true) {
    addPrinter_(id, name, disclosure, registered);
  }
  // A bool third argument would quietly become the disclosure: name both or neither.
  template <typename T>
    requires std::same_as<T, bool>
  void AddPrinter(const char*, const char*, T) = delete;
  // The unit costs every printer then has (records of the core's interface).
  void ScriptUnitCosts(int hiddenNumber) { scriptUnitCosts_(hiddenNumber); }
  // The record is passed as an untyped pointer, which keeps the core's interface types out of this
  // header. The compiler cannot check it, so the caller must pass the record type that the export
  // expects; the same holds for the other const void* parameters.
  void AddCostInk(const void* ink) { addCostInk_(ink); }
  void AddCostPaper(const void* paper) { addCostPaper_(paper); }
  void AddCostEtc(const void* etc) { addCostEtc_(etc); }
  void AddCapsPaper(bool sizes, const char* id, const char* name) { addCapsPaper_(sizes, id, name); }
  // One printer's own unit costs (records of the core's interface); a printer with a book of its
  // own sees only that. The core's add, edit, delete and copy exports change these books.
  void SetPrinterHideNum(const char* printerId, int hiddenNumber) { setPrinterHideNum_(printerId, hiddenNumber); }
  // These three take the printer's id first, unlike AddCostInk, AddCostPaper and AddCostEtc, which
  // script the costs shared by the printers.
  void AddPrinterCostInk(const char* printerId, const void* ink) { addPrinterCostInk_(printerId, ink); }
  void AddPrinterCostPaper(const char* printerId, const void* paper) { addPrinterCostPaper_(printerId, paper); }
  void AddPrinterCostEtc(const char* printerId, const void* etc) { addPrinterCostEtc_(printerId, etc); }
  // The items of a kind (0 ink, 1 paper, 2 other) the printer's book holds now.
  int PrinterCostCount(const char* printerId, int kind) { return printerCostCount_(printerId, kind); }
  // Capability records of one printer (null: of every printer without lists of its own).
  void AddCapsInk(const char* printerId, const void* ink) { addCapsInk_(printerId, ink); }
  void AddCapsPaperRecord(const char* printerId, bool sizes, const void* paper) {
    addCapsPaperRecord_(printerId, sizes, paper);
  }
  // The file exports the core was handed, each as one text (caps false: unit costs), in order.
  std::vector<std::string> FileExports(bool caps) {
    std::vector<std::string> texts;
    // One buffer of 65536 bytes serves the whole loop. Its size goes to the fake with each call,
    // and the text is copied into the result up to its first NUL before the buffer is used again.
    std::vector<char> text(1 << 16);
    // The count is read once at the start. An export the fake declines to give is left out, so
    // positions in the result match the fake's numbering only when none was declined.
    for (int i = 0, n = fileExportCount_(caps); i < n; ++i)
      if (fileExport_(caps, i, text.data(), static_cast<int>(text.size()))) texts.push_back(text.data());
    return texts;
  }
  // The entries of the file the next unit-cost import reads; a name pair goes to the last other cost.
  void AddImportInk(const char* id, const char* cost, const char* tank) { addImportInk_(id, cost, tank); }
  // A bare pointer is handed over without a count, so the list must hold exactly seven texts. The
  // pointer array belongs to the caller's braces and ends with the calling statement.
  void AddImportMedia(std::initializer_list<const char*> sevenTexts) { addImportMedia_(std::data(sevenTexts)); }
  void AddImportExtra(const char* id, const char* cost, const char* calc) { addImportExtra_(id, cost, calc); }
  // Takes a std::string so that a test can build the name; the pointer passed on is valid during
  // this call.
  void AddImportExtraName(const char* key, const std::string& name) { addImportExtraName_(key, name.c_str()); }
  // The ten names (a tagMEDIA_NAMES_t) the core gives for the printer's media type.
  void SetCapsTypeNames(const char* printerId, const char* typeId, const void* names) {
    setCapsTypeNames_(printerId, typeId, names);
  }
  void AddUsedRow(int kind, const char* name, const char* value, unsigned number) { addUsedRow_(kind, name, value, number); }
  void SetUsedTotals(uint64_t sheets, uint64_t ink, uint64_t area) { setUsedTotals_(sheets, ink, area); }
  // The size may be left out for an item without one, and the fake then receives an empty text,
  // not a null pointer.
  void AddUnpriced(int kind, const char* printerId, const char* printerName, const char* name, const char* size = "") {
    addUnpriced_(kind, printerId, printerName, name, size);
  }
  void AddMergedField(bool cost, const char* key) { addMergedField_(cost, key); }
  void AddFailedPrinter(const char* id) { addFailedPrinter_(id); }
  // A crafted priced-job record of the page (a tagCCJOBCOST_DATA_t); its position.
  int AddJob(const void* record) { return addJob_(record); }
  // The job is named by the position that AddJob returned, so its record has to be added first.
  void AddJobDetail(int job, bool used, const char* key, const char* value) { addJobDetail_(job, used, key, value); }
  struct Sorted {
    std::string value;
    bool numeric = false, result = false;
  };
  // The sort value the manager gave job i in the last cache build.
  Sorted SortValue(int i) {
    // The flags start false and the text empty, so a job without a sort value gives a plain
    // default after the failure is recorded.
    Sorted s;
    char value[256] = {};
    EXPECT_TRUE(sortValue_(i, value, sizeof value, &s.numeric, &s.result)) << i;
    s.value = value;
    return s;
  }
  void AddCapsMediaName(const char* printerId, const char* mediaType, const char* name) {
    addCapsMediaName_(printerId, mediaType, name);
  }
  void AddUser(const char* kind, const char* name) { addUser_(kind, name); }
  void AddImportPrinter(const char* id, const char* name, const char* interface, const char* port) {
    addImportPrinter_(id, name, interface, port);
  }
  void AddFetchError(const char* id, const char* time, const char* detail) { addFetchError_(id, time, detail); }
  void SetPassword(const char* password) { setPassword_(password); }
  void AddSearchResult(const char* name, const char* connectIF, const char* connection) {
    addSearchResult_(name, connectIF, connection);
  }
  void HoldSearch(bool held) { holdSearch_(held); }
  // By default the printer is managed and has a job log, so a test names the flags only for the
  // exceptions. Both are bools in a fixed order, managed first, and swapping them would still
  // compile.
  void AddDatabasePrinter(const char* id, bool managed = true, bool hasJobLog = true) {
    addDatabasePrinter_(id, managed, hasJobLog);
  }
  // Takes a copy of the calls recorded so far, in the fake's order. Calls made afterwards do not
  // appear in it, so a test has to ask again after the step it checks.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    // The buffer is reused for each call text, and push_back copies the text out before the next
    // one overwrites it.
    std::vector<char> text(8192);
    for (int i = 0, n = callCount_(); i < n; ++i)
      if (call_(i, text.data(), static_cast<int>(text.size()))) calls.push_back(text.data());
    return calls;
  }
  // The recorded calls that begin with `prefix`.
  std::vector<std::string> CallsOf(const std::string& prefix) {
    // Filters a new copy of the calls and keeps their order. rfind with position 0 can match only
    // at the very start, so a prefix that occurs later in a call does not count, and an empty
    // prefix keeps every call.
    std::vector<std::string> matching;
    for (const auto& c : Calls())
      if (c.rfind(prefix, 0) == 0) matching.push_back(c);
    return matching;
  }

 private:
  // Looks up one control export by name and gives it the type the caller states. dlsym knows
  // nothing of signatures, so the type here, the member's type and the fake's definition must be
  // changed together.
  template <typename Fn>
  Fn Bind(const char* name) {
    auto fn = reinterpret_cast<Fn>(dlsym(handle_, name));
    // The failure is non-fatal, so one run names each missing export and not just the first.
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }
  // Null after a failed load; otherwise the one reference that the destructor gives back.
  void* handle_;
  // The pointers start null because the constructor returns early when the library cannot be
  // opened. They point into the library, so they must not be called after the handle is closed and
  // the library unloaded.
  void (*reset_)() = nullptr;
  void (*answer_)(const char*, long) = nullptr;
  void (*text_)(const char*, const char*) = nullptr;
  void (*addColumn_)(const char*, bool, int) = nullptr;
  void (*failColumn_)(int) = nullptr;
  bool (*column_)(int, int*, char*, int, bool*, int*) = nullptr;
  int (*jobsPerPage_)() = nullptr;
  void (*addLanguage_)(int, const char*, const char*) = nullptr;
  void (*addUnknown_)(const char*, const char*) = nullptr;
  void (*addInkUsedName_)(const char*) = nullptr;
  void (*failInkUsedName_)(int) = nullptr;
  void (*addPrinter_)(const char*, const char*, unsigned, bool) = nullptr;
  void (*scriptUnitCosts_)(int) = nullptr;
  void (*addCostInk_)(const void*) = nullptr;
  void (*addCostPaper_)(const void*) = nullptr;
  void (*addCostEtc_)(const void*) = nullptr;
  void (*addCapsPaper_)(bool, const char*, const char*) = nullptr;
  void (*addUsedRow_)(int, const char*, const char*, unsigned) = nullptr;
  void (*setUsedTotals_)(uint64_t, uint64_t, uint64_t) = nullptr;
  void (*addUnpriced_)(int, const char*, const char*, const char*, const char*) = nullptr;
  void (*addMergedField_)(bool, const char*) = nullptr;
  void (*addFailedPrinter_)(const char*) = nullptr;
  int (*addJob_)(const void*) = nullptr;
  void (*addJobDetail_)(int, bool, const char*, const char*) = nullptr;
  bool (*sortValue_)(int, char*, int, bool*, bool*) = nullptr;
  void (*addCapsMediaName_)(const char*, const char*, const char*) = nullptr;
  int (*callCount_)() = nullptr;
  void (*addUser_)(const char*, const char*) = nullptr;
  void (*addImportPrinter_)(const char*, const char*, const char*, const char*) = nullptr;
  void (*addFetchError_)(const char*, const char*, const char*) = nullptr;
  void (*setPassword_)(const char*) = nullptr;
  void (*addDatabasePrinter_)(const char*, bool, bool) = nullptr;
  void (*addSearchResult_)(const char*, const char*, const char*) = nullptr;
  void (*holdSearch_)(bool) = nullptr;
  bool (*call_)(int, char*, int) = nullptr;
  void (*setPrinterHideNum_)(const char*, int) = nullptr;
  void (*addPrinterCostInk_)(const char*, const void*) = nullptr;
  void (*addPrinterCostPaper_)(const char*, const void*) = nullptr;
  void (*addPrinterCostEtc_)(const char*, const void*) = nullptr;
  int (*printerCostCount_)(const char*, int) = nullptr;
  void (*addCapsInk_)(const char*, const void*) = nullptr;
  void (*addCapsPaperRecord_)(const char*, bool, const void*) = nullptr;
  bool (*fileExport_)(bool, int, char*, int) = nullptr;
  int (*fileExportCount_)(bool) = nullptr;
  void (*addImportInk_)(const char*, const char*, const char*) = nullptr;
  void (*addImportMedia_)(const char* const*) = nullptr;
  void (*addImportExtra_)(const char*, const char*, const char*) = nullptr;
  void (*addImportExtraName_)(const char*, const char*) = nullptr;
  void (*setCapsTypeNames_)(const char*, const char*, const void*) = nullptr;
};

// Dates in tests are read and written in this zone.
inline void PinZone(const char* zone = "UTC") {
  // The 1 replaces a zone already set in the environment; without it, results would depend on the
  // machine that runs the tests.
  setenv("TZ", zone, 1);
  // Makes the C library take up the new zone now, since localtime_r is not required to look at TZ
  // again by itself.
  tzset();
}

// The directory is a string literal joined to the slash at compile time, so the variant all gives
// the path to all.so in that directory.
inline std::string FakeCorePath(const std::string& variant) { return TEST_FAKE_CORE_DIR "/" + variant + ".so"; }

// Makes an application tree and points the runtime at it; `variant` names the fake core placed
// in it (empty: no core at all).
inline std::string MakeAppTree(const std::string& hint, const std::string& variant) {
  namespace fs = std::filesystem;
  // The folders follow the layout of a macOS application bundle, because the code under test finds
  // its resources and plug-ins relative to the main executable.
  const std::string contents = MakeDir(hint) + "/zarvet.app/Contents";
  for (const char* d : {"/MacOS", "/Resources/en.lproj", "/Resources/de.lproj", "/PlugIns/molvinLogger.plugin"})
    fs::create_directories(contents + d);
  WriteFile(contents + "/Resources/en.lproj/Localizable.strings", kEnglishTable);
  WriteFile(contents + "/Resources/de.lproj/Localizable.strings", kGermanTable);
  // The link carries the name under which the application looks for its logger but leads to the
  // recording one, so log writes can be read back by the test.
  fs::create_symlink(TEST_RECORDING_LOGGER, contents + "/PlugIns/molvinLogger.plugin/molvinLogger.so");
  if (!variant.empty()) {
    fs::create_directories(contents + "/PlugIns/zarvetCore.plugin");
    // A link and not a copy: the dynamic loader recognises the file behind it as the one FakeCore
    // has already opened and returns the same instance. A copy would be loaded as a second library
    // with its own state, and what the test scripts would not reach the application.
    fs::create_symlink(FakeCorePath(variant), contents + "/PlugIns/zarvetCore.plugin/zarvetCore.so");
  }
  // The runtime is pointed at the tree last, when the files in it are in place. No executable is
  // created; the path serves to locate the folders around it.
  SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  return contents;
}

// A test whose process gets its application singletons from the full fake core.
class AppTree : public ::testing::Test {
 protected:
  // The members are constructed before SetUp runs, so the fake is already open and reset when the
  // tree that links to it becomes visible. The language is set here as well, before a test body
  // builds the singletons, so that the English table is chosen.
  void SetUp() override {
    setenv("LANG", "en_US.UTF-8", 1);
    // This variant must be the same as the one fake_ opens below. With two different files the
    // application would talk to one fake and the test would script another.
    contents_ = MakeAppTree("app", "all");
  }
  // Clears the redirection, so a later test in the same process does not start with this test's
  // tree.
  void TearDown() override { SetMainExecutablePathForTesting(""); }

  std::string contents_;
  // Opened straight from the build directory, not through the tree, which does not exist yet at
  // this point.
  FakeCore fake_{FakeCorePath("all")};
  LogRecorder log_;
};

}  // namespace zarvet::test
