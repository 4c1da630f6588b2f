// The fake core's unit-cost and capability files: every export keeps what it was handed (as one
// text a test compares), the import hands out the contents a test scripted, and the two probes
// the capability export makes (default disclosure, media type names) answer as scripted.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FakeCoreRecord.h"
#include "zarvetCoreIF.h"

#define FAKE_CONTROL extern "C" __attribute__((visibility("default")))

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string S(const char* text) { return text ? text : "(null)"; }

// Each export as "<name>@<location>" followed by one line per entry.
std::vector<std::string> g_costExports, g_capsExports;

struct ImportName {
  std::string key, name;  // a name of 256 bytes fills its field without an end
};
struct ImportExtra {
  tagCostCalcImportExtra_t fields{};
  std::vector<ImportName> names;
};
std::vector<tagCostCalcImportInk_t> g_importInks;
std::vector<tagCostCalcImportMedia_t> g_importMedia;
std::vector<ImportExtra> g_importExtras;
std::map<std::pair<std::string, std::string>, tagMEDIA_NAMES_t> g_typeNames;

void Fill(char* field, const std::string& text) {
  std::memset(field, 0, 256);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), 256));
}

std::string MapText(const tagCostCalcMap_t& map) {
  std::string text = "{";
  for (uint32_t i = 0; map.pairs && i < map.count; ++i)
    text += (i ? "," : "") + S(map.pairs[i].key) + "=" + S(map.pairs[i].value);
  return text + "}";
}

long Result(const std::string& name, long fallback = 0) {
  long value = fallback;
  FakeScriptedAnswer(name, &value);
  return value;
}

}  // namespace

void FakeResetUnitCostFiles() {
  Lock lock(FakeMutex());
  g_costExports.clear();
  g_capsExports.clear();
  g_importInks.clear();
  g_importMedia.clear();
  g_importExtras.clear();
  g_typeNames.clear();
}

// ---- control ------------------------------------------------------------------------------------

// The n-th kept export (caps false: unit costs); false when there is none or it does not fit.
FAKE_CONTROL bool FakeFileExport(bool caps, int index, char* text, int size) {
  Lock lock(FakeMutex());
  const auto& kept = caps ? g_capsExports : g_costExports;
  if (index < 0 || index >= static_cast<int>(kept.size()) || kept[index].size() + 1 > static_cast<size_t>(size))
    return false;
  std::memcpy(text, kept[index].c_str(), kept[index].size() + 1);
  return true;
}
FAKE_CONTROL int FakeFileExportCount(bool caps) {
  Lock lock(FakeMutex());
  return static_cast<int>((caps ? g_capsExports : g_costExports).size());
}
// Entries of the file the next UnitCostImportIF reads (its result is the answer "UnitCostImportIF").
FAKE_CONTROL void FakeAddImportInk(const char* id, const char* cost, const char* tank) {
  Lock lock(FakeMutex());
  tagCostCalcImportInk_t ink{};
  Fill(ink.InkID, id);
  Fill(ink.InkCost, cost);
  Fill(ink.rsv, tank);
  g_importInks.push_back(ink);
}
FAKE_CONTROL void FakeAddImportMedia(const char* const* texts) {
  Lock lock(FakeMutex());
  tagCostCalcImportMedia_t m{};
  char* fields[] = {m.MediaTypeID, m.MediaSizeID, m.MediaSizeW, m.MediaSizeL, m.MediaNum, m.MediaCost, m.rsv};
  for (int i = 0; i < 7; ++i) Fill(fields[i], texts[i]);
  g_importMedia.push_back(m);
}
FAKE_CONTROL void FakeAddImportExtra(const char* id, const char* cost, const char* calc) {
  Lock lock(FakeMutex());
  ImportExtra e;
  Fill(e.fields.ExtraID, id);
  Fill(e.fields.ExtraCost, cost);
  Fill(e.fields.ExtraCalc, calc);
  g_importExtras.push_back(e);
}
// A name pair of the last other cost added.
FAKE_CONTROL void FakeAddImportExtraName(const char* key, const char* name) {
  Lock lock(FakeMutex());
  if (!g_importExtras.empty()) g_importExtras.back().names.push_back({key, name});
}
// The ten names GetCapsPaperTypeLangNameListIF gives for the printer's media type.
FAKE_CONTROL void FakeSetCapsTypeNames(const char* printerId, const char* typeId, const tagMEDIA_NAMES_t* names) {
  Lock lock(FakeMutex());
  g_typeNames[{printerId, typeId}] = *names;
}

// ---- exports ------------------------------------------------------------------------------------

// "UnitCostExportIF:<name>" scripts the result; only a written (0) export is kept.
int UnitCostExportIF(const char* name, const char* location, tagCostCalcUnitCost_t* data) {
  Lock lock(FakeMutex());
  FakeRecordCall(("UnitCostExportIF(" + S(name) + "," + S(location) + ")").c_str());
  if (!data) return -1;
  const long result = Result("UnitCostExportIF:" + S(name));
  if (result != 0) return static_cast<int>(result);
  std::string text = S(name) + "@" + S(location) + "\n";
  for (uint32_t i = 0; data->inks && i < data->inkCount; ++i)
    text += "ink " + S(data->inks[i].InkID) + "|" + S(data->inks[i].InkCost) + "|" + S(data->inks[i].rsv) + "\n";
  for (uint32_t i = 0; data->media && i < data->mediaCount; ++i) {
    const tagCostCalcMedia_t& m = data->media[i];
    text += "media " + S(m.MediaTypeID) + "|" + S(m.MediaSizeID) + "|" + S(m.MediaSizeW) + "|" + S(m.MediaSizeL) +
            "|" + S(m.MediaNum) + "|" + S(m.MediaCost) + "|" + S(m.rsv) + "\n";
  }
  for (uint32_t i = 0; data->extras && i < data->extraCount; ++i) {
    const tagCostCalcExtra_t& e = data->extras[i];
    text += "extra " + S(e.ExtraID) + "|" + MapText(e.names) + "|" + S(e.ExtraCost) + "|" + S(e.ExtraCalc) + "\n";
  }
  text += "hidden " + std::to_string(data->hiddenNumber) + "\n";
  g_costExports.push_back(text);
  return 0;
}

// "CapsExportIF:<name>" scripts the result; only a written (0) export is kept.
int CapsExportIF(const char* name, tagCostCalcPrinterCaps_t* caps) {
  Lock lock(FakeMutex());
  FakeRecordCall(("CapsExportIF(" + S(name) + ")").c_str());
  if (!caps) return -1;
  const long result = Result("CapsExportIF:" + S(name));
  if (result != 0) return static_cast<int>(result);
  std::string text = S(name) + "\n";
  for (uint32_t i = 0; caps->inks && i < caps->inkCount; ++i)
    text += "ink " + S(caps->inks[i].InkID) + "|" + S(caps->inks[i].InkColor) + "|" + S(caps->inks[i].InkTank) + "\n";
  for (uint32_t i = 0; caps->mediaTypes && i < caps->mediaTypeCount; ++i)
    text += "type " + S(caps->mediaTypes[i].MediaTypeID) + "|" + MapText(caps->mediaTypes[i].names) + "\n";
  for (uint32_t i = 0; caps->mediaSizes && i < caps->mediaSizeCount; ++i)
    text += "size " + S(caps->mediaSizes[i].MediaSizeID) + "|" + S(caps->mediaSizes[i].MediaSizeName) + "\n";
  text += "disclosure " + S(caps->DispUnknownJoblog) + "\n";
  g_capsExports.push_back(text);
  return 0;
}

// ---- import -------------------------------------------------------------------------------------

// The scripted contents, handed out whatever the answer "UnitCostImportIF" (as the core does).
int UnitCostImportIF(const char* name, const char* location, tagCostCalcUnitCostImport_t* out, int* inkCount,
                     int* mediaCount, int* extraCount) {
  Lock lock(FakeMutex());
  FakeRecordCall(("UnitCostImportIF(" + S(name) + "," + S(location) + ")").c_str());
  if (!out || !inkCount || !mediaCount || !extraCount) return -1;
  *out = {};
  *inkCount = static_cast<int>(g_importInks.size());
  *mediaCount = static_cast<int>(g_importMedia.size());
  *extraCount = static_cast<int>(g_importExtras.size());
  out->inks = CopyArray(g_importInks);
  out->media = CopyArray(g_importMedia);
  std::vector<tagCostCalcImportExtra_t> extras;
  for (const ImportExtra& e : g_importExtras) {
    tagCostCalcImportExtra_t fields = e.fields;
    std::vector<tagCostCalcImportName_t> names;
    for (const ImportName& n : e.names) {
      tagCostCalcImportName_t pair{};
      Fill(pair.key, n.key);
      Fill(pair.name, n.name);
      names.push_back(pair);
    }
    fields.names = CopyArray(names);
    fields.nameCount = static_cast<int32_t>(names.size());
    extras.push_back(fields);
  }
  out->extras = CopyArray(extras);
  return static_cast<int>(Result("UnitCostImportIF"));
}

void FreeUnitCostImport(tagCostCalcUnitCostImport_t* out, int extraCount) {
  FakeRecordCall(("FreeUnitCostImport(" + std::to_string(extraCount) + ")").c_str());
  if (!out) return;
  for (int i = 0; out->extras && i < extraCount; ++i) std::free(out->extras[i].names);
  std::free(out->inks);
  std::free(out->media);
  std::free(out->extras);
  *out = {};
}

// ---- capability probes --------------------------------------------------------------------------

// "GetPrinterDefaultFieldDisclosureIF:<id>" scripts the result, ".value:<id>" the value.
int GetPrinterDefaultFieldDisclosureIF(const char* id, unsigned* value) {
  FakeRecordCall(("GetPrinterDefaultFieldDisclosureIF(" + S(id) + ")").c_str());
  if (value) *value = static_cast<unsigned>(Result("GetPrinterDefaultFieldDisclosureIF.value:" + S(id)));
  return static_cast<int>(Result("GetPrinterDefaultFieldDisclosureIF:" + S(id)));
}

// The scripted names (all empty when none); -1 when none were scripted for the printer.
int GetCapsPaperTypeLangNameListIF(const char* id, const char* mediaTypeId, tagMEDIA_NAMES_t* names) {
  Lock lock(FakeMutex());
  FakeRecordCall(("GetCapsPaperTypeLangNameListIF(" + S(id) + "," + S(mediaTypeId) + ")").c_str());
  auto it = g_typeNames.find({S(id), S(mediaTypeId)});
  if (it == g_typeNames.end()) return -1;
  if (names) *names = it->second;
  return 0;
}
