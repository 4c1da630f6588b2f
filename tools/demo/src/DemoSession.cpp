#include "DemoSession.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"
#include "CMEncryptor.h"
#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"
#include "FixedText.h"

namespace demo {

FILE* g_terminal = stdout;

namespace {

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(g_terminal, format, args);
  va_end(args);
  std::fflush(g_terminal);
}

// Prices every job gets; the numbers only need to be plausible.
constexpr int64_t kInkTankMl = 700;
constexpr int64_t kInkPrice = 90000;  // thousandths of the currency per tank
constexpr int64_t kPaperPrice = 1500;
constexpr const char* kSheetPrice = "1.5";  // a cut sheet
constexpr const char* kRollPrice = "60";    // a roll of kRollLength
constexpr double kRollLength = 50000000;    // micrometres
constexpr int kRowsPerPage = 1000;

int Fail(const char* step, const std::string& why) {
  Say("demo: %s failed: %s\n", step, why.c_str());
  return 1;
}

CMCostCalculateManager* OpenFacade() {
  CMConfigManagerWrapper::sharedConfigManagerWrap();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  if (facade->isCriticalError()) return nullptr;
  // As the application's start-up: a first start's settings are the shipped defaults, copied in
  // before they are read.
  facade->checkNecessaryFile();
  CMConfigManagerWrapper::sharedConfigManagerWrap()->initializeViewSetting();
  QMap<int, QString> codes, names;
  facade->supportedLanguagesWithCodeList(codes, names);
  // As the application's start-up does: the capability files name media types by these codes.
  CMConfigManagerWrapper::sharedConfigManagerWrap()->setSupportedLanguagesWithCodeList(codes, names);
  facade->setCurrentLanguageID(1033);
  return facade;
}

const CCostCalcLibWrapper& Core() { return CCostCalculateManager::getInstance()->GetLibWrapper(); }

// The identifiers of the printers the core has registered.
std::vector<std::string> RegisteredIds() {
  std::vector<std::string> ids;
  tagPRINTER_INFO_t* list = nullptr;
  const int count = CORE_FN(Core(), GetPrinterListIF)(1, &list);
  for (int i = 0; list && i < count; ++i) ids.emplace_back(list[i].printerId);
  if (list) CORE_FN(Core(), ReleasePrinterListIF)(&list);
  return ids;
}

// Registers the printers the core does not know yet, as the add-printer window hands them over.
bool Register(CMCostCalculateManager* facade, const std::vector<DemoPrinter>& printers, std::vector<std::string>* ids,
              std::string* why) {
  const std::vector<std::string> known = RegisteredIds();
  bool added = false;
  int n = 0;
  for (const DemoPrinter& p : printers) {
    ++n;
    QString mac, services;
    unsigned macResult = 1, servicesResult = 1;
    facade->getDeviceInfo(1, QString::fromStdString(p.address), &mac, &services, 0, 0, &macResult, &servicesResult);
    if (macResult != 0 || mac.isEmpty()) {
      *why = "no answer from " + p.address;
      return false;
    }
    const std::string id = mac.toUpper().toStdString();
    ids->push_back(id);
    bool isKnown = false;
    for (const std::string& k : known) isKnown |= strcasecmp(k.c_str(), id.c_str()) == 0;
    if (isKnown) continue;
    tagPRINTER_ADD_INFO_t info{};
    CopyToField(info.printerId, sizeof info.printerId, id);
    CopyToField(info.name, sizeof info.name, "Demo printer " + std::to_string(n));
    CopyToField(info.connectionIF, sizeof info.connectionIF, "ipv4");
    CopyToField(info.portName, sizeof info.portName, p.address);
    if (!p.password.empty()) CopyToField(info.password, sizeof info.password, CMEncryptor::base64EncryptWithString(p.password));
    info.portType = 1;
    info.cycleAcquisition = 1;
    info.regist = 1;
    CopyToField(info.language, sizeof info.language, "EN");
    CopyToField(info.supportCommand, sizeof info.supportCommand, services.toStdString());
    if (facade->addPrinter(&info) != 0) {
      *why = "the core refused printer " + id;
      return false;
    }
    added = true;
  }
  if (added && facade->exportPrinterFile("", "EN") == -1) {
    *why = "the printer list could not be saved";
    return false;
  }
  return true;
}

// Gives every ink the printers report and no price has yet a tank size and a price, as the ink tab
// commits them; a price set before, by the user or an earlier run, stays.
void PriceInks(const std::vector<std::string>& ids, const std::string& price, bool keepPriced = true) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  std::vector<CString> printers;
  for (const std::string& id : ids) printers.emplace_back(id.c_str());
  manager->CollectInkCostSettingDataList(printers);
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  const std::string tank = std::to_string(kInkTankMl);
  for (const tagINK_COSTSETTING_FOR_DISP_t& row : std::vector(manager->InkDispList())) {
    if (row.fix && keepPriced) continue;
    facade->updateInkDispDataByEdit(row.listID, 2, tank.c_str());
    facade->updateInkDispDataByEdit(row.listID, 3, price.c_str());
  }
  std::vector<std::pair<int32_t, int32_t>> errors;
  bool missing = false;
  manager->AnalyzeInkErrData(&errors, &missing);
  manager->UpdateInkSettingDataEveryPrinter();
  manager->CommitInkCostSetting(printers);
}

// Gives every media type on every cut sheet and roll the printers offer a price where it has none
// yet, as the media tab's add sheet fills the size's width and length in and its OK commits them.
// True when papers of this media type get prices: every type unless some are named.
bool IsPriced(const std::vector<std::string>& pricedMedia, const std::string& mediaType) {
  return pricedMedia.empty() || std::find(pricedMedia.begin(), pricedMedia.end(), mediaType) != pricedMedia.end();
}

void PricePapers(const std::vector<std::string>& ids, const std::vector<std::string>& pricedMedia) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  std::vector<CString> printerIds;
  QList<CMPrinter> printers;
  for (const std::string& id : ids) {
    printerIds.emplace_back(id.c_str());
    printers.append(CMPrinter(QString::fromStdString(id), QString::fromStdString(id)));
  }
  facade->collectPaperCostSettingDataListWithPrinters(printers);
  facade->collectPaperNameDataListWithPrinters(printers);
  // The sizes the printers reported in this run; a printer list loaded from the files has them
  // only in the capability files.
  QList<CMPaperSize> sizes = facade->fetchCutPapers() + facade->fetchRollPapers();
  if (sizes.isEmpty()) sizes = facade->fetchCutPapersOnFile() + facade->fetchRollPapersOnFile();
  std::set<std::pair<std::string, std::string>> priced;  // media type, size
  for (const tagPAPER_COSTSETTING_FOR_DISP_t& row : manager->PaperDispRows())
    if (row.fix) priced.emplace(row.paperTypeID.str(), row.paperSizeID.str());
  for (const CMPaperType& type : facade->fetchPaperTypes()) {
    if (!IsPriced(pricedMedia, type.identifier().toStdString())) continue;
    for (const CMPaperSize& size : sizes) {
      if (priced.count({type.identifier().toStdString(), size.identifier().toStdString()})) continue;
      CMPaperUnitPrice price;
      price.setPaperType(type);
      price.setPaperSize(size);
      price.setWidth(facade->createPaperWidthFromInternalPaperWidth(
          facade->calcInternalPaperWidth(QString::number(size.width(), 'f', 3))));
      price.setLength(facade->createPaperHeightFromInternalPaperHeight(
          size.isRollPaper() ? kRollLength : facade->calcInternalPaperHeight(QString::number(size.length(), 'f', 3))));
      price.setCountPerUnit("1");
      price.setPriceValue(size.isRollPaper() ? kRollPrice : kSheetPrice);
      facade->UpdatePaperAddResult(&price);
    }
  }
  std::vector<std::pair<int, int>> errors;
  bool complete = false;
  manager->AnalyzePaperErrData(printerIds, &errors, &complete);
  manager->AnalyzePaperWrnData(nullptr);
  manager->UpdatePaperSettingDataEveryPrinter();
  manager->CommitPaperCostSetting(printerIds);
}

// Asks the background task for both job logs and waits for its answer, saying how long it takes.
bool Fetch(const std::vector<std::string>& ids, std::string* why) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  std::set<std::string> wanted(ids.begin(), ids.end());
  if (const int rc = manager->RequestJobLogAcquisitionByPrinterId(wanted); rc != 0) {
    *why = "the job-log request answered " + std::to_string(rc);
    return false;
  }
  // Tests interrupt the demo here, with the background task at work.
  if (const char* at = std::getenv("ZARVET_DEMO_PAUSE_AT"); at && std::strcmp(at, "fetch") == 0) {
    Say("demo: paused at fetch\n");
    pause();
  }
  std::atomic<bool> done{false};
  bool received = false;
  std::thread receiver([&] {
    received = manager->ReceiveResponseFromBnt();
    done = true;
  });
  const auto start = std::chrono::steady_clock::now();
  auto next = start + std::chrono::seconds(5);
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (std::chrono::steady_clock::now() >= next) {
      const auto s = std::chrono::duration_cast<std::chrono::seconds>(next - start).count();
      Say("demo: fetching… (0/%zu, %lld s)\n", ids.size(), static_cast<long long>(s));
      next += std::chrono::seconds(5);
    }
  }
  receiver.join();
  if (!received) {
    *why = "the background task did not answer";
    return false;
  }
  char** failed = nullptr;
  const int failedCount = CORE_FN(Core(), GetFailedPrintersToGetJobLogIF)(&failed);
  std::set<std::string> failedIds;
  for (int i = 0; failed && i < failedCount; ++i) failedIds.insert(failed[i] ? failed[i] : "");
  if (failed) CORE_FN(Core(), ReleaseFailedPrintersToGetJobLogIF)(&failed, failedCount);
  size_t k = 0;
  for (const std::string& id : ids) {
    if (failedIds.count(id)) {
      *why = "printer " + id + " could not be fetched";
      return false;
    }
    Say("demo: fetched %s (%zu/%zu)\n", id.c_str(), ++k, ids.size());
  }
  return true;
}

// Ticks every printer and period of both filter sets, so the table and a tabulation see all jobs.
void TickEverything(CMCostCalculateManager* facade) {
  facade->updateWithLoadPrinterList(true, false, false, false, false);
  CConfigManager* config = CConfigManager::getInstance();
  for (FILTERING_TYPE type : {FILTERING_TYPE_JOBLOG, FILTERING_TYPE_COST}) {
    BasicFilterList printers = config->GetPrinterFilter(type);
    for (auto& p : printers) p.second = true;
    config->SetPrinterFilter(type, printers);
    SpanFilterList spans = config->GetSpanDateFilter(type);
    for (auto& s : spans) s.second = true;
    config->SetSpanFilter(type, spans);
  }
  facade->updateWithLoadPrinterList(true, false, false, false, false);
}

// A first start shows no column; show the ones a user would tick first, and keep the choice.
void ShowColumns() {
  static const char* const kShown[] = {"job_time_at_completed", "PrinterName", "job_name", "job_media_type_name",
                                       "job_data_size_name", "job_used_area", "InkCostTotal", "PaperCost", "Cost"};
  CMConfigManagerWrapper* settings = CMConfigManagerWrapper::sharedConfigManagerWrap();
  QList<CMCategorysData> columns = settings->getJobCost();
  for (const CMCategorysData& c : columns)
    if (c.categoryStatus()) return;
  for (CMCategorysData& c : columns)
    for (const char* name : kShown)
      if (c.categoryName() == name) c.setCategoryStatus(true);
  settings->setJobCost(columns);
}

// Prices what a tabulation over every job finds unpriced: inks, and papers by media type and size.
bool PriceWhatIsMissing(const std::vector<std::string>& pricedMedia, size_t* jobs, std::string* why) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  CConfigManager* config = CConfigManager::getInstance();
  for (int pass = 0; pass < 2; ++pass) {
    // The pricing engine reads the printers' prices when a page is built, as the main window does.
    int unused = 0;
    CMCostCalculateManager::sharedCostCalculateManager()->createCacheOnFilterWithIndex(0, 1, &unused);
    CCostTotal total;
    std::multiset<std::string> failed;
    CCostCalculateManager::CostTotalData result;
    const int rc = manager->CalcCostTotal(
        &total, false, &failed, config->GetPrinterFilter(FILTERING_TYPE_COST),
        config->GetSpanDateFilter(FILTERING_TYPE_COST), {}, {}, {}, OTHER_FILTER_TYPE_SECTION, nullptr, &result);
    if (rc != 0) {
      *why = "the tabulation answered " + std::to_string(rc);
      return false;
    }
    std::vector<tagUNIT_PRICE_INFO_t> missing;
    CCostCalculateManager::GetUnsettingUnitPriceInfos(&total, &missing);
    missing.erase(std::remove_if(missing.begin(), missing.end(),
                                 [&](const tagUNIT_PRICE_INFO_t& info) {
                                   return info.kind != 0 && !IsPriced(pricedMedia, info.name ? info.name : "");
                                 }),
                  missing.end());
    *jobs = static_cast<size_t>(result.count);
    if (missing.empty()) return true;
    if (pass == 1) {
      *why = std::to_string(missing.size()) + " prices still missing";
      return false;
    }
    for (const tagUNIT_PRICE_INFO_t& info : missing) {
      const char* id = info.printerId ? info.printerId : "";
      if (info.kind == 0)
        CORE_FN(Core(), AddInkCostUnitIF)(id, 0, info.name ? info.name : "", kInkTankMl * 1000, kInkPrice, 1);
      else
        CORE_FN(Core(), AddPaperCostUnitIF)(id, info.size ? info.size : "", info.name ? info.name : "", 0, 0, 0, 1,
                                           kPaperPrice, 1);
    }
  }
  return true;
}

}  // namespace

int Setup(const std::vector<DemoPrinter>& printers, const std::vector<std::string>& pricedMedia) {
  CMCostCalculateManager* facade = OpenFacade();
  if (!facade) return Fail("setup", "the core could not be loaded");
  // A later start keeps what the user set since: prices and the page size.
  facade->updateWithLoadPrinterList(true, false, false, false, false);
  const bool firstStart = RegisteredIds().empty();
  std::vector<std::string> ids;
  std::string why;
  if (!Register(facade, printers, &ids, &why)) return Fail("registering", why);
  Say("demo: registered %zu printers\n", ids.size());
  for (const std::string& id : ids) facade->getPPStatusInfoWithPrinterId(QString::fromStdString(id));
  // The capabilities just read are what every later price lookup reads from the stored files.
  facade->updateDefaultCapsFile();
  facade->updateDefaultCostFile();
  facade->updateWithLoadPrinterList(true, false, false, false, false);
  PriceInks(ids, std::to_string(kInkPrice / 1000) + "." + std::to_string(kInkPrice % 1000));
  PricePapers(ids, pricedMedia);
  // As the unit-cost window's OK keeps them: the reloads below read the prices from the files.
  facade->updateDefaultCostFile();
  if (!Fetch(ids, &why)) return Fail("fetching", why);
  TickEverything(facade);
  size_t jobs = 0;
  if (!PriceWhatIsMissing(pricedMedia, &jobs, &why)) return Fail("pricing", why);
  facade->updateDefaultCostFile();
  ShowColumns();
  // One page holds a few days of both printers' jobs.
  if (firstStart) CMConfigManagerWrapper::sharedConfigManagerWrap()->setJobCostCount(kRowsPerPage);
  // The prices above are in this currency; a first start names none.
  CMConfigManagerWrapper* config = CMConfigManagerWrapper::sharedConfigManagerWrap();
  if (config->getCurrencyString().isEmpty()) config->setCurrencyString("EUR");
  if (config->exportPath("") != 0) return Fail("setup", "the user settings could not be saved");
  Say(pricedMedia.empty() ? "demo: %zu jobs, all priced\n" : "demo: %zu jobs, some media priced\n", jobs);
  return 0;
}

int ChangeSettings(const std::string& inkPrice, int rowsPerPage) {
  CMCostCalculateManager* facade = OpenFacade();
  if (!facade) return Fail("changing settings", "the core could not be loaded");
  facade->updateWithLoadPrinterList(true, false, false, false, false);
  PriceInks(RegisteredIds(), inkPrice, false);
  facade->updateDefaultCostFile();
  CMConfigManagerWrapper* config = CMConfigManagerWrapper::sharedConfigManagerWrap();
  config->setJobCostCount(rowsPerPage);
  return config->exportPath("") == 0 ? 0 : Fail("changing settings", "the user settings could not be saved");
}

int Report(const std::string& csvPath) {
  CMCostCalculateManager* facade = OpenFacade();
  if (!facade) return Fail("report", "the core could not be loaded");
  facade->updateWithLoadPrinterList(true, false, false, false, false);
  facade->setJobLogFilter();
  facade->collectJobCostListHeader();
  facade->collectJobCostListVisibleState();
  const int rowsPerPage = CMConfigManagerWrapper::sharedConfigManagerWrap()->getJobCostCount();
  int count = 0;
  if (facade->createCacheOnFilterWithIndex(0, rowsPerPage > 0 ? rowsPerPage : 100, &count) != 0)
    return Fail("report", "the job-cost page could not be built");

  // The visible columns in the table's order: their titles, and the row keys they show.
  std::vector<QString> keys;
  QStringList line;
  const auto& columns = CConfigManager::getInstance()->Columns();
  for (int i = 0; i < facade->jobCostHeaderCount(); ++i) {
    const CMJobCostListHeaderData header = facade->jobCostListHeaderDataAtIndex(i);
    const auto column = columns.find(static_cast<int32_t>(header.itemID()));
    if (column == columns.end() || !facade->jobCostListVisibleStateAtIndex(static_cast<int>(header.itemID()))) continue;
    keys.push_back(QString::fromUtf8(column->second.name.c_str()));
    line << header.caption();
  }
  Say("%s\n", line.join('\t').toUtf8().constData());
  std::set<int> rows;
  for (int i = 0; i < count; ++i) {
    const QVariantMap row = facade->jobCostDataAtIndex(i);
    line.clear();
    for (const QString& key : keys) line << row.value(key).toString();
    Say("%s\n", line.join('\t').toUtf8().constData());
    rows.insert(i);
  }
  if (!facade->exportJobCostInformaion(QString::fromStdString(csvPath), rows))
    return Fail("export", "the job-cost CSV could not be written");
  Say("demo: %d rows written to %s\n", count, csvPath.c_str());
  return 0;
}

}  // namespace demo
