// The simulated printer's print, counter, device-capability and maintenance services: what each
// printer reports (its part of the settings) and the answers built from it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "VeruduTransport.h"

struct SimInk {
  std::string model, color, icon, tca;
  uint32_t capacity = 700;
  int32_t level = 80;
  uint32_t order = 1;
};

struct SimStatusDetail {
  std::string id, severity, summary, errorCode, suffixCode;  // texts as sent (severity and codes hex)
  std::vector<std::string> colors;                          // of the first additional_info
};

struct SimInputBinStatus {
  std::string bin, detection, orientation, lingerPercent, lingerLength;
};

// An element sent as <name attribute="value">text</name>.
struct SimAttributed {
  std::string attribute, value, text;
};

struct SimPaperSize {
  std::string size, areaBorder, areaBorderless, areaDuplex, marginBorder, marginBorderless, availableInputBin;
};

struct SimMedium {
  std::string number, paperType, customPaperType, area;
};

struct SimCounterInk {
  std::string color, amount;
};

struct SimTestPrintCap {
  std::string type, paperType, inputBin, paperSize, paperNum, id;
};

struct SimDeviceConfig {
  // print GetStatus
  bool statusAbsent = false;  // no "zeph:status" (else the printer's `status`)
  std::vector<SimInk> inks;   // empty: the four default tanks
  std::vector<SimStatusDetail> details;
  std::vector<SimInputBinStatus> inputBinStatus;
  std::vector<SimAttributed> currentPaperTypes;   // attribute "physicalinputbin" unless set
  std::vector<SimAttributed> currentPaperSizes;   // zeph:currentpapersize, _width, _height by bin
  // print GetCapability: comma lists sent as they stand; an empty text is not sent
  // Sizes by their self-describing media names, as the suite's paper-size table knows them.
  std::string paperSizes = "iso_a4_210x297mm,iso_a3_297x420mm,iso_a2_420x594mm,iso_a1_594x841mm,iso_a0_841x1189mm";
  std::string rollWidths = "custom_quorix_24in,custom_quorix_36in,custom_quorix_44in";
  std::string inputBins = "roll1,manual";
  std::string physicalInputBins = "roll1,manual";
  std::vector<SimAttributed> capabilityPairs;  // ids and logical names, element name in `value`'s place
  std::map<std::string, SimPaperSize> paperSizeCaps;
  std::map<std::string, std::pair<std::string, std::string>> customRanges;  // bin: width "min:max", height
  // counter GetStatus
  std::vector<SimMedium> media = {{"1", "Plain Paper", "", "250000"}, {"2", "Glossy Photo Paper", "", "120000"}};
  // By the ink ids the status reports.
  std::vector<SimCounterInk> counterInks = {{"C", "1200"}, {"M", "1100"}, {"Y", "1000"}, {"K", "2100"}};
  std::string totalSheetsA4 = "1234";
  bool counterInkOnly = false;  // only the ink counters
  bool badTotal = false;        // the total comes as "12x"
  // maintenance
  std::string mismatchMode = "auto,none";
  std::vector<SimTestPrintCap> testPrintCaps;
  std::string endJobUsb = "after_completion", endJobNetwork = "before_completion";
  std::string refusal;  // refuse every maintenance request with this detail; empty: accept
  std::map<std::string, std::string> jobProgress, jobCompletion;  // job id: state
};

// Reads one "key=value" setting of these services; false when the key is not theirs. Sets *ok to
// false for a value that cannot be read.
bool LoadSimDeviceSetting(const std::string& key, const std::string& value, SimDeviceConfig* config, bool* ok);

// The answer body (after the result) of a print, counter, device GetCapability or maintenance
// command; false when these services do not answer it. `model` and `status` are the printer's.
bool SimDeviceAnswer(const SimDeviceConfig& config, const std::string& model, const std::string& status,
                     const _tagCmdSpec& command, std::string* body);
