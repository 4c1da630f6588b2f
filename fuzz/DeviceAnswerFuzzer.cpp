// A printer's answers to the print, counter and maintenance services: any bytes may come, and
// every reader of them must keep its records whole and free them again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CResponseCounterGetStatusFilter.h"
#include "CResponsePrintGetCapabilityFilter.h"
#include "CResponsePrintGetStatusFilter.h"
#include "MaintenanceFilters.h"
#include "ZephNamespace.h"
#include "ZephWire.h"

namespace {

// A reader over answers parsed here, not handed out by a transport.
template <typename Reader>
class Over : public Reader {
 public:
  // Keeps a reference and no copy, so the answers must outlive the reader and stay unfreed while
  // it is in use.
  explicit Over(const std::vector<_tagCmdSpec>& answers) : m_answers(answers) {}
  const _tagCmdSpec* getResponse(uint32_t index) const override {
    return index < m_answers.size() ? &m_answers[index] : nullptr;
  }
  uint32_t getResponseCount() const override { return static_cast<uint32_t>(m_answers.size()); }

 private:
  const std::vector<_tagCmdSpec>& m_answers;
};

// Lets the status readers fill one shared record and the capability readers another, then frees
// both by hand. Texts inside an array go before the array itself, since their pointers are lost
// with it.
void Print(const std::vector<_tagCmdSpec>& answers, const std::string& key) {
  Over<CResponsePrintGetStatusFilter> status(answers);
  // Zeroed memory matters here: whatever a reader does not fill stays null with a count of 0,
  // which the loops skip and free accepts.
  auto* info = static_cast<_tagPPStatusInfo*>(std::calloc(1, sizeof(_tagPPStatusInfo)));
  status.get_status(info);
  status.get_status_detail_list(info);
  status.get_marker_info(info);
  status.get_current_paper_type(info);
  status.get_inputbin_status(info);
  status.get_current_custom_paper_type(info);
  std::free(info->status);
  // The pointer is tested along with the count, so a count without an array is not followed.
  for (uint32_t i = 0; info->details && i < info->detailCount; ++i) {
    std::free(info->details[i].summary);
    CSimpleElementFilter::freeTexts(info->details[i].colors, info->details[i].colorCount);
  }
  std::free(info->details);
  for (uint32_t i = 0; info->markers && i < info->markerCount; ++i) {
    for (char* text : {info->markers[i].model, info->markers[i].color, info->markers[i].icon, info->markers[i].tca})
      std::free(text);
  }
  std::free(info->markers);
  for (uint32_t i = 0; info->inputBinStatus && i < info->inputBinStatusCount; ++i) {
    tagPPInputBinStatus& b = info->inputBinStatus[i];
    for (char* text : {b.physicalInputBin, b.detection, b.detectedOrientation}) std::free(text);
  }
  std::free(info->inputBinStatus);
  CSimpleElementFilter::freePairs(info->currentPaperTypes, info->currentPaperTypeCount);
  CSimpleElementFilter::freePairs(info->currentCustomPaperTypes, info->currentCustomPaperTypeCount);
  std::free(info);

  Over<CResponsePrintGetCapabilityFilter> caps(answers);
  _tagPPCapabilityInfo c{};
  caps.get_inputbin(&c);
  caps.get_physical_inputbin(&c);
  caps.get_inputbin_logicalname(&c);
  caps.get_physical_inputbin_logicalname(&c);
  caps.get_inputbin_id(&c);
  caps.get_physical_inputbin_id(&c);
  caps.get_roll_media_width(&c);
  caps.get_papersize(&c);
  for (VALUE_LIST* list : {&c.inputBins, &c.physicalInputBins, &c.rollMediaWidths, &c.paperSizes})
    CSimpleElementFilter::freeList(list);
  CSimpleElementFilter::freePairs(c.inputBinIds, c.inputBinIdCount);
  CSimpleElementFilter::freePairs(c.physicalInputBinIds, c.physicalInputBinIdCount);
  CSimpleElementFilter::freePairs(c.inputBinLogicalNames, c.inputBinLogicalNameCount);
  CSimpleElementFilter::freePairs(c.physicalInputBinLogicalNames, c.physicalInputBinLogicalNameCount);
  using Part = int (CResponsePrintGetCapabilityFilter::*)(const char*, _t_papercap*);
  // Each reader gets a fresh zeroed record, so a leftover from one cannot hide a leak or a double
  // free in the next. The return value is ignored because the key often matches nothing in the
  // answer.
  for (Part part : {&CResponsePrintGetCapabilityFilter::get_papersize_size,
                    &CResponsePrintGetCapabilityFilter::get_printarea_border,
                    &CResponsePrintGetCapabilityFilter::get_margin_border,
                    &CResponsePrintGetCapabilityFilter::get_papersize_custom_width,
                    &CResponsePrintGetCapabilityFilter::get_availableinputbin}) {
    _t_papercap working{};
    (caps.*part)(key.c_str(), &working);
    CResponsePrintGetCapabilityFilter::freePapercap(&working);
  }
}

// Both arrays own texts per entry, freed before the array; the total sheet count is read into the
// same record.
void Counter(const std::vector<_tagCmdSpec>& answers) {
  Over<CResponseCounterGetStatusFilter> counter(answers);
  _tagPCStatusInfo info{};
  counter.get_medium_accumulated_info(&info, 100);
  counter.get_ink_accumulated_info(&info);
  counter.get_total_sheets_a4(&info);
  for (uint32_t i = 0; info.media && i < info.mediumCount; ++i) {
    std::free(info.media[i].paperType);
    std::free(info.media[i].customPaperType);
  }
  std::free(info.media);
  for (uint32_t i = 0; info.inks && i < info.inkCount; ++i) std::free(info.inks[i].color);
  std::free(info.inks);
}

void Maintenance(const std::vector<_tagCmdSpec>& answers, const std::string& key) {
  Over<CMaintenanceProgAndCompFilter> job(answers);
  unsigned response = 0, state = 0;
  // Asking about a job must give 0 whatever the answer holds, even when the key is not found in
  // it.
  if (job.get(key.c_str(), &response, &state) != 0) __builtin_trap();
  const char* progress = nullptr;
  job.get(&progress);
  // The pointer may still be null here if the answer has no progress, and convert has to cope with
  // that too.
  job.convert(progress);
  Over<CMaintenanceCapabilityFilter> caps(answers);
  tag_TESTPRINT_CAP_t* list = nullptr;
  unsigned long count = 0;
  // The list is handed over only on a result of 0, so only then is it released.
  if (caps.getTestPrintCap(&list, &count) == 0) FreeTestPrintCaps(list, count);
  std::string modes;
  caps.getMismatchMode(&modes);
  unsigned sync = 0;
  caps.getEndjobResponseType(3, &sync);
  // The value starts at 0 and may only end as 0 or 1, whatever number or text the answer carries.
  if (sync > 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // First line: the paper size or job id asked about; the rest: the answer's elements.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  // The input "A3", a newline and "<x/>" asks about A3 in an answer holding <x/>. Without a
  // newline the whole input is the body and the key is A4.
  const std::string key = newline == std::string::npos ? "A4" : input.substr(0, newline);
  const std::string body = newline == std::string::npos ? input : input.substr(newline + 1);
  // The body goes in unescaped, so it can also break the document or close the root early.
  // Declaring both prefixes here lets elements that use them get past the parser and reach the
  // readers.
  const std::string xml = std::string("<") + zephwire::kAnswerRoot + " xmlns:zeph=\"" + kZephCommonNamespaceUri +
                          "\" xmlns:vcn=\"" + kZephVendorNamespaceUri + "\" service=\"print\" operation=\"GetStatus\">" +
                          body + "</" + zephwire::kAnswerRoot + ">";
  std::vector<_tagCmdSpec> answers;
  if (!zephwire::Parse(xml.data(), xml.size(), zephwire::kAnswerRoot, nullptr, &answers)) {
    // A failed parse may already have added answers, so their contents are freed on this path as
    // well.
    for (auto& a : answers) zephwire::FreeSpecContents(&a);
    return 0;
  }
  Print(answers, key);
  Counter(answers);
  Maintenance(answers, key);
  // The readers above only refer to these answers, so the contents are freed after the last of
  // them is done.
  for (auto& a : answers) zephwire::FreeSpecContents(&a);
  return 0;
}
