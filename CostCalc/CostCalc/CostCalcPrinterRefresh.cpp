// CCostCalcPrinter: the status and capability refresh. Each printer is asked for its ink markers,
// its paper types with their names, its paper sizes and its default job-log field disclosure; what
// is read collects in scratch records, and only a refresh that ran to its end (not cancelled, no
// temporary file missing) replaces the managed printers' capabilities with them.
#include <filesystem>
#include <string>
#include <system_error>

#include "CCommonUtility.h"
#include "CostCalcPrinter.h"
#include "CostCalcProgress.h"

namespace {

constexpr int kCanceled = -1;
constexpr int kStepFailed = -2;
constexpr int kNoTempFile = -99;

void RemoveIfExists(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

const char* TextOr(const char* text) { return text ? text : ""; }

// The ten names the core keeps, in its slot order; the other languages of the file are dropped.
tagMEDIA_NAMES_t KeptNames(const hmnData* data) {
  tagMEDIA_NAMES_t names{};
  if (!data) return names;
  const mediaNameData& n = data->names;
  const char* slots[10] = {n.JP, n.EN, n.FR, n.DE, n.IT, n.ES, n.PT, n.RU, n.SC, n.KO};
  for (size_t i = 0; i < 10; ++i) strcpy_s(names.names[i], sizeof names.names[i], TextOr(slots[i]));
  return names;
}

// One printer's answers, read into its scratch record. Every record a plug-in returned goes back
// through its release function, and every temporary file is removed before the next call.
class CapsReader {
 public:
  CapsReader(CCostCalcPrinter& manager, const _tagRizaConfig& settings)
      : m_manager(manager), m_fn(manager.PlugInFunctions()), m_settings(settings) {}

  // False when the status could not be read: the printer is left as it is.
  bool ReadInks(CPrinterData** scratch, CCostCalcPrinter::PrinterMap& scratches, const std::string& id) {
    _tagPPStatusInfo* status = nullptr;
    uint32_t flags = PP_GET_STATUS_MARKERINFO;
    unsigned rc = 1;
    if (m_fn.getStatusInfo) {
      Track();
      rc = m_fn.getStatusInfo(&m_settings, &status, &flags);
    }
    const bool canceled = costcalcprogress::IsCanceled();
    if (canceled || rc != 0 || !status) {
      if (status && m_fn.releaseStatusInfo) m_fn.releaseStatusInfo(status);
      if (canceled) m_result = kCanceled;
      return false;
    }
    *scratch = &scratches[id];
    for (uint32_t i = 0; status->markers && i < status->markerCount; ++i)
      (*scratch)->AddInkCaps(TextOr(status->markers[i].color), status->markers[i].capacity);
    if (m_fn.releaseStatusInfo) m_fn.releaseStatusInfo(status);
    return true;
  }

  // False when the refresh must stop (m_result says why).
  bool ReadMediaTypes(CPrinterData* scratch) {
    popHeader* header = nullptr;
    uint32_t rc = 1;
    const auto receive = [this](const char* path) {
      if (!m_fn.receivePopHeader) return;
      Track();
      m_fn.receivePopHeader(&m_settings, path, false);
    };
    if (!Fetch("QuorixPG_PopHeader_", receive, m_fn.readPopHeaderFile, &header, &rc)) return false;
    if (costcalcprogress::IsCanceled()) {
      ReleaseHeader(header);
      return Stop(kCanceled);
    }
    if (rc != 0 || !header) {
      ReleaseHeader(header);
      m_failed = true;
      return true;
    }
    for (uint32_t i = 0; header->paperTypes && i < header->paperTypeCount; ++i) {
      const char* paperId = TextOr(header->paperTypes[i].id);
      tagMEDIA_NAMES_t names{};
      if (!ReadNames(paperId, &names)) {
        ReleaseHeader(header);
        return false;
      }
      scratch->AddPaperCapsMediaType(paperId, names);
    }
    ReleaseHeader(header);
    return true;
  }

  // False when the refresh was cancelled.
  bool ReadSizes(CPrinterData* scratch) {
    if (!m_fn.getCapabilityInfo) return true;
    _tagPPCapabilityInfo* caps = nullptr;
    uint32_t flags = PP_GET_CAPABILITY_MEDIACAP_SUPPORTROLLMEDIA | PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE;
    Track();
    const unsigned rc = m_fn.getCapabilityInfo(&m_settings, &caps, &flags);
    if (rc == 0 && caps && !costcalcprogress::IsCanceled()) {
      for (uint32_t i = 0; caps->paperSizes.values && i < caps->paperSizes.count; ++i) {
        const char* name = TextOr(caps->paperSizes.values[i]);
        scratch->InsertNormPaperSizeNameList(name);
        scratch->AddPaperCapsMediaSize(name, "CutPaper");
      }
      for (uint32_t i = 0; caps->rollMediaWidths.values && i < caps->rollMediaWidths.count; ++i) {
        const char* name = TextOr(caps->rollMediaWidths.values[i]);
        scratch->InsertRollPaperSizeNameList(name);
        scratch->AddPaperCapsMediaSize(name, "RollPaper");
      }
    }
    if (rc != 0) m_failed = true;
    if (caps && m_fn.releaseCapabilityInfo) m_fn.releaseCapabilityInfo(caps);
    return !costcalcprogress::IsCanceled() || Stop(kCanceled);
  }

  // False when the refresh was cancelled.
  bool ReadDisclosure(CPrinterData* scratch) {
    if (!m_fn.getDefaultFieldDisclosure) return true;
    uint32_t mode = 2;
    Track();
    if (m_fn.getDefaultFieldDisclosure(&m_settings, &mode) != 0) {
      mode = 2;
      m_failed = true;
    }
    scratch->SetDefaultFieldDisclosure(mode);
    return !costcalcprogress::IsCanceled() || Stop(kCanceled);
  }

  int Result() const { return m_result; }
  bool Failed() const { return m_failed; }

 private:
  bool Stop(int result) {
    m_result = result;
    return false;
  }
  void Track() { m_manager.IpTracker_Track(&m_settings); }
  void ReleaseHeader(popHeader* header) const {
    if (header && m_fn.releasePopHeaderData) m_fn.releasePopHeaderData(header);
  }

  // Receives one file of the printer into a new temporary path and reads it; the file is gone
  // again before this returns. False (-99) when no path can be made.
  template <typename Receive, typename Record>
  bool Fetch(const char* prefix, const Receive& receive, uint32_t (*read)(const char*, Record**), Record** record,
             uint32_t* rc) {
    std::string path;
    if (!CCommonUtility::GetTempFilePath(&path, prefix, "", "tmp")) return Stop(kNoTempFile);
    receive(path.c_str());
    *rc = read ? read(path.c_str(), record) : 1;
    RemoveIfExists(path);
    return true;
  }

  // A name file that cannot be read leaves the ten names empty; false when the refresh must stop.
  bool ReadNames(const char* paperId, tagMEDIA_NAMES_t* names) {
    hmnData* data = nullptr;
    uint32_t rc = 1;
    const auto receive = [this, paperId](const char* path) {
      if (!m_fn.receiveHmnFile) return;
      Track();
      m_fn.receiveHmnFile(&m_settings, path, paperId);
    };
    if (!Fetch("QuorixPG_HmnFile_", receive, m_fn.readHmnFile, &data, &rc)) return false;
    if (rc == 0) *names = KeptNames(data);
    if (data && m_fn.releaseHmnData) m_fn.releaseHmnData(data);
    return !costcalcprogress::IsCanceled() || Stop(kCanceled);
  }

  CCostCalcPrinter& m_manager;
  const PrinterPlugInFunctions& m_fn;
  _tagRizaConfig m_settings;
  int m_result = 0;
  bool m_failed = false;
};

}  // namespace

void CCostCalcPrinter::MakePrinterSettings(const CPrinterData& printer, _tagRizaConfig* settings) {
  // A port name longer than the field is cut, so it always fits.
  const std::string port = printer.GetPortName().substr(0, 255);
  MakeSettings(ConnectTypeStrToInt(printer.GetConnectionIF().c_str()), port.c_str(), printer.GetLocationId(),
               static_cast<uint32_t>(printer.GetNicIndex()), true, settings);
  settings->commRetryCount = static_cast<uint32_t>(printer.GetNetRetryCount());
  settings->commRetryInterval = static_cast<uint32_t>(printer.GetNetInterval());
  settings->usbRetryCount = static_cast<uint32_t>(printer.GetUSBretryCount());
  settings->usbRetryInterval = static_cast<uint32_t>(printer.GetUSBretryInterval());
}

int CCostCalcPrinter::GetPPSStatusInfoWithPrinterList(const PrinterMap& printers) {
  PrinterMap scratches;
  bool failed = false;
  for (const auto& [id, printer] : printers) {
    if (costcalcprogress::IsCanceled()) return kCanceled;
    _tagRizaConfig settings;
    MakePrinterSettings(printer, &settings);
    CapsReader reader(*this, settings);
    CPrinterData* scratch = nullptr;
    if (!reader.ReadInks(&scratch, scratches, id)) {
      if (reader.Result() != 0) return reader.Result();
      failed = true;
      continue;
    }
    if (!reader.ReadMediaTypes(scratch) || !reader.ReadSizes(scratch) || !reader.ReadDisclosure(scratch))
      return reader.Result();
    failed = failed || reader.Failed();
  }
  for (const auto& [id, scratch] : scratches) {
    CPrinterData* managed = Find(id.c_str());
    if (!managed) continue;
    managed->DelAllCaps();
    managed->CopyAllCaps(scratch.Caps());
    managed->SetRollPaperSizeNameList(scratch.GetRollPaperSizeNameList());
    managed->SetNormPaperSizeNameList(scratch.GetNormPaperSizeNameList());
    managed->SetDefaultFieldDisclosure(scratch.GetDefaultFieldDisclosure());
  }
  return failed ? kStepFailed : 0;
}

int CCostCalcPrinter::GetPPSStatusInfo() { return GetPPSStatusInfoWithPrinterList(m_managedList); }

int CCostCalcPrinter::GetPPSStatusInfoWithPrinterId(const std::string& id) {
  const CPrinterData* printer = Find(id.c_str());
  if (!printer) return -3;
  const PrinterMap one = {{id, *printer}};
  return GetPPSStatusInfoWithPrinterList(one);
}
