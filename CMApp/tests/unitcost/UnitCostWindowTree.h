// A unit-cost window test over the fake core: the texts the window shows, printers with inks,
// papers and other costs the test scripts, the window's seams (recording alerts and file
// dialogs, the configuration over the fake core) and the facade adapter, watched where the core
// alone cannot tell (threads, per-printer answers of the printer query).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMUnitCostSettingWindowController.h"
#include "ConfigAdapter.h"
#include "FacadeTree.h"
#include "KitFakes.h"
#include "UnitCostFacadeAdapter.h"
#include "CostTotal.h"
#include "UnitCostRecords.h"

namespace zarvet::test {

inline const char* kUnitCostTexts = R"TBL(
"IDS_CM077" = "Unit costs: %s";
"IDS_CM080" = "Other";
"IDS_CM081" = "Colour";
"IDS_CM084" = "Media type";
"IDS_CM085" = "Paper size";
"IDS_CM026" = "General purpose";
"ID_NONE_SETTING_STR" = "Not set";
"ID_ISO_A3_297X420MM" = "A3";
"IDS_MSG_CM049" = "Enter %@ from %@ to %@.";
"IDS_MSG_CM050" = "Cut from decimal %d.";
"IDS_MSG_CM052" = "Saved before %s.";
"IDS_CM212" = "exporting";
)TBL";

constexpr const char* kA4 = "iso_a4_210x297mm";
constexpr const char* kA3 = "iso_a3_297x420mm";

// The adapter over the fake core, noting what the core's log cannot: the usage counts, the
// discards of the working copy, and on which thread the printer queries and the reload ran.
// Printer queries answer from `answers` (0 for a printer not in it) after reaching the core.
class WatchedFacade : public UnitCostFacadeAdapter {
 public:
  QMap<QString, int> answers;
  // Set while the test's pause hook holds: noted with each query.
  const int* pauses = nullptr;

  // Tabs that answer the window's questions as scripted: "ink", "paper", "other" with an error
  // (a value outside its limits in the cell given) or a warning, whatever their rows hold.
  QMap<QString, std::pair<int32_t, int32_t>> errors;
  QStringList warnings;

  bool AnalyzeInkErrData(Cells* cells, bool* outside) override { return Error("ink", cells, outside, [&] {
      return UnitCostFacadeAdapter::AnalyzeInkErrData(cells, outside); }); }
  bool AnalyzePaperErrData(const QStringList& ids, Cells* cells, bool* outside) override {
    return Error("paper", cells, outside, [&] { return UnitCostFacadeAdapter::AnalyzePaperErrData(ids, cells, outside); });
  }
  bool AnalyzeEtcErrData(Cells* cells, bool* outside) override { return Error("other", cells, outside, [&] {
      return UnitCostFacadeAdapter::AnalyzeEtcErrData(cells, outside); }); }
  bool AnalyzeInkWrnData(Cells* cells) override {
    return !warnings.contains("ink") && UnitCostFacadeAdapter::AnalyzeInkWrnData(cells);
  }
  bool AnalyzePaperWrnData(Cells* cells) override {
    return !warnings.contains("paper") && UnitCostFacadeAdapter::AnalyzePaperWrnData(cells);
  }
  bool AnalyzeEtcWrnData(Cells* cells) override {
    return !warnings.contains("other") && UnitCostFacadeAdapter::AnalyzeEtcWrnData(cells);
  }

  // The media sheet's lists as scripted ("roll", "rollOnFile", "cut", "cutOnFile"; types when set).
  QMap<QString, QList<CMPaperSize>> sizeLists;
  std::optional<QList<CMPaperType>> paperTypes;
  int nameListCollections = 0;
  QList<CMPaperSize> fetchRollPapers() override {
    return Sizes("roll", [this] { return UnitCostFacadeAdapter::fetchRollPapers(); });
  }
  QList<CMPaperSize> fetchRollPapersOnFile() override {
    return Sizes("rollOnFile", [this] { return UnitCostFacadeAdapter::fetchRollPapersOnFile(); });
  }
  QList<CMPaperSize> fetchCutPapers() override {
    return Sizes("cut", [this] { return UnitCostFacadeAdapter::fetchCutPapers(); });
  }
  QList<CMPaperSize> fetchCutPapersOnFile() override {
    return Sizes("cutOnFile", [this] { return UnitCostFacadeAdapter::fetchCutPapersOnFile(); });
  }
  QList<CMPaperType> fetchPaperTypes() override {
    return paperTypes ? *paperTypes : UnitCostFacadeAdapter::fetchPaperTypes();
  }
  bool collectPaperNameDataListWithPrinters(const QList<CMPrinter>& printers) override {
    ++nameListCollections;
    return UnitCostFacadeAdapter::collectPaperNameDataListWithPrinters(printers);
  }

  void ALM_CountUp(const QString& name) override {
    Note("count " + name);
    UnitCostFacadeAdapter::ALM_CountUp(name);
  }
  void CleanUpUnitCosts() override {
    Note("clean up");
    UnitCostFacadeAdapter::CleanUpUnitCosts();
  }
  int getPPStatusInfoWithPrinterId(const QString& id) override {
    Note("query " + id + Where());
    UnitCostFacadeAdapter::getPPStatusInfoWithPrinterId(id);
    return answers.value(id, 0);
  }
  int updateWithLoadPrinterList(bool a, bool b, bool c, bool d, bool e) override {
    Note("reload" + Where());
    return UnitCostFacadeAdapter::updateWithLoadPrinterList(a, b, c, d, e);
  }
  QStringList Events() {
    QMutexLocker lock(&m_lock);
    return m_events;
  }
  int Count(const QString& event) { return static_cast<int>(Events().count(event)); }

 private:
  QString Where() const {
    QString where = QThread::currentThread() == QCoreApplication::instance()->thread() ? " on gui" : " on worker";
    if (pauses) where += " paused " + QString::number(*pauses);
    return where;
  }
  QList<CMPaperSize> Sizes(const char* list, const std::function<QList<CMPaperSize>()>& real) {
    return sizeLists.contains(list) ? sizeLists.value(list) : real();
  }
  template <typename Real>
  bool Error(const char* tab, Cells* cells, bool* outside, Real real) {
    if (!errors.contains(tab)) return real();
    cells->push_back(errors.value(tab));
    *outside = true;
    return false;
  }
  void Note(const QString& event) {
    QMutexLocker lock(&m_lock);
    m_events << event;
  }
  QMutex m_lock;
  QStringList m_events;
};

class UnitCostWindowTree : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    AppendText(contents_ + "/Resources/en.lproj/Localizable.strings", kUnitCostTexts);
    ScriptDisplaySettings();
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
    ForgetWorkingCopy();
  }
  // The manager outlives a test in its process: nothing of an earlier one stays.
  void ForgetWorkingCopy() {
    manager_->ClearNoCostPaperDataList();
    manager_->ClearInkAllSettingData();
    manager_->ClearPaperAllSettingData();
    manager_->ClearEtcAllSettingData();
    manager_->CleanUpUnitCosts();
  }
  // Point and comma, euros, millimetres; printers without prices.
  void ScriptDisplaySettings() {
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
    fake_.Text("CC_GetPaperWidthIF", "mm");
    fake_.Text("CC_GetPaperLengthIF", "mm");
    fake_.ScriptUnitCosts(0);
  }
  // A fresh core and working copy for the next case of a table.
  void Restart() {
    window_.reset();
    fake_.Reset();
    ScriptDisplaySettings();
    ForgetWorkingCopy();
    alerts.shown.clear();
    alerts.answers.clear();
    closedWith.clear();
  }
  // The alerts shown, as "<function>: <message>".
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const QString& s : alerts.shown) shown.push_back(s.toStdString());
    return shown;
  }
  void TearDown() override {
    window_.reset();
    FacadeTree::TearDown();
  }

  // An ink of the printer's capabilities, priced when cost >= 0.
  void Ink(const char* printer, const char* colour, int64_t tank, int64_t cost) {
    const tagPRINTER_INK_t caps = InkRecord(colour, tank, 0, "", false);
    fake_.AddCapsInk(printer, &caps);
    if (cost < 0) return;
    const tagPRINTER_INK_t priced = InkRecord(colour, tank, cost);
    fake_.AddPrinterCostInk(printer, &priced);
  }
  // A priced paper of the printer.
  void Paper(const char* printer, const char* size, const char* type, int64_t cost) {
    const tagPRINTER_PAPER_t paper = PaperRecord(size, type, 210000, 297000, 1, cost);
    fake_.AddPrinterCostPaper(printer, &paper);
  }
  // A paper the printer offers without a price (as a tabulation found it).
  void UnpricedPaper(const char* printer, const char* type) {
    fake_.AddUnpriced(1, printer, printer, type);
    CCostTotal total;
    manager_->MakeCostNoneConfList(&total);
  }
  void Other(const char* printer, const char* name, int64_t cost) {
    const tagPRINTER_ETC_t etc = EtcRecord(NamesRecord({{1, name}}), cost);
    fake_.AddPrinterCostEtc(printer, &etc);
  }

  static QList<CMPrinter> Printers(std::initializer_list<const char*> names) {
    QList<CMPrinter> printers;
    for (const char* name : names) printers << CMPrinter(QString("ID-") + name, name);
    return printers;
  }
  // The window for these printers, loaded.
  CMUnitCostSettingWindowController& Open(const QList<CMPrinter>& printers,
                                          const std::function<void(CMUnitCostSettingWindowController&)>& beforeLoad = {}) {
    window_ = std::make_unique<CMUnitCostSettingWindowController>(facade, alerts, files, config);
    window_->setModel(std::make_unique<CMUnitCostSettingWindowModel>(facade, config, printers));
    QObject::connect(window_.get(), &CMUnitCostSettingWindowController::windowClosed,
                     [this](int code) { closedWith.push_back(code); });
    if (beforeLoad) beforeLoad(*window_);
    window_->windowDidLoad();
    return *window_;
  }
  // The core's unit-cost writes, in order.
  std::vector<std::string> Writes() {
    std::vector<std::string> writes;
    for (const std::string& call : fake_.Calls())
      for (const char* name : {"AddInkCostUnitIF(", "EditInkCostUnitIF(", "DeleteInkCostUnitIF(", "AddPaperCostUnitIF(",
                               "EditPaperCostUnitIF(", "DeletePaperCostUnitIF(", "AddEtcCostUnitIF(",
                               "EditEtcCostUnitIF(", "DeleteEtcCostUnitIF("})
        if (call.rfind(name, 0) == 0) writes.push_back(call);
    return writes;
  }
  // Arranged row of the ink or media tab whose text in `column` is `text`.
  template <typename Tab>
  static int RowWith(Tab& tab, int column, const QString& text) {
    for (int row = 0; row < tab.arrangedCount(); ++row)
      if (tab.unitCostArrayController().index(row, column).data().toString() == text) return row;
    return -1;
  }

  CCostCalculateManager* manager_ = nullptr;
  WatchedFacade facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  ConfigAdapter config;
  std::vector<int> closedWith;
  std::unique_ptr<CMUnitCostSettingWindowController> window_;
};

}  // namespace zarvet::test
