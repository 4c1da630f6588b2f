/*
 * Keeps the application's preferences as text in the registry emulation and runs the unit-cost and
 * capability file operations. Preferences pass through the small helpers below, which turn a
 * missing value into an empty string and numbers into text and back. Each file operation first has
 * PreparedAccessor build and initialise a new accessor, and gives -1 when that fails. The object
 * itself holds only the settings manager pointer, so its preference methods are const although
 * they change stored values.
 */
#include "CostCalc.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "ActionLogWriter.h"
#include "CCommonUtility.h"
#include "CoreNumberText.h"
#include "LocalCopyOfCommonXmlPxd.h"
#include "ViewSettingManager.h"

namespace {

// A preference the emulation refuses or does not hold reads as empty.
std::string Preference(const char* name) {
  std::string value;
  if (!CCommonUtility::GetRegistryHKCUValue(kRegistryKey, name, &value)) value.clear();
  return value;
}

// Numbers are stored as decimal text, the form that ToInt reads back.
bool StorePreference(const char* name, int value) {
  return CCommonUtility::SetRegistryValue(kRegistryKey, name, corenumber::Format(value));
}

// Reads the leading integer and ignores what follows; text without digits gives 0.
int ToInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// Reads a group of values that only count when every one of them is stored.
void ReadGroup(const char* const* names, int* const* targets, size_t count, int fallback) {
  // Room for five values, so a caller's count must not exceed 5.
  std::string values[5];
  bool complete = true;
  // All values are read before any target is written, because a gap at the end also decides the
  // first target. With only WindowSizeY missing, x, y, width and height all become 0 even though
  // three of them are stored.
  for (size_t i = 0; i < count; ++i) {
    values[i] = Preference(names[i]);
    // A value stored as empty text counts as missing too.
    complete = complete && !values[i].empty();
  }
  for (size_t i = 0; i < count; ++i)
    if (targets[i]) *targets[i] = complete ? ToInt(values[i]) : fallback;
}

}  // namespace

CCostCalc* CCostCalc::GetInstance() {
  // Built on the first call; the language guarantees a single construction even when several
  // threads arrive together.
  static CCostCalc instance;
  return &instance;
}

// The settings manager is fetched once, here, so the first GetInstance call also brings that
// manager into being if nothing else has.
CCostCalc::CCostCalc() : m_viewSetting(CViewSettingManager::getInstance()) {}

void CCostCalc::GetWindowInfo(int* x, int* y, int* width, int* height, int* specialView) const {
  static const char* const names[] = {"WindowLocationX", "WindowLocationY", "WindowSizeX", "WindowSizeY"};
  int* const targets[] = {x, y, width, height};
  // The order of names and targets must agree, as ReadGroup pairs them by index. A null target is
  // skipped, but its value still has to be stored for the group to be complete.
  ReadGroup(names, targets, 4, 0);
  if (specialView) {
    // Read outside the group, so a missing flag does not reset the window position, and an
    // incomplete position does not reset the flag.
    std::string special = Preference("SpecialViewFlg");
    *specialView = special.empty() ? 0 : ToInt(special);
  }
}

// Writes the names that GetWindowInfo reads, each on its own; the outcome of the single writes is
// not reported.
void CCostCalc::SetWindowInfo(int x, int y, int width, int height, int specialView) const {
  StorePreference("WindowLocationX", x);
  StorePreference("WindowLocationY", y);
  StorePreference("WindowSizeX", width);
  StorePreference("WindowSizeY", height);
  StorePreference("SpecialViewFlg", specialView);
}

void CCostCalc::GetBarInfo(int* pages, int* buttons, int* status) const {
  static const char* const names[] = {"PagesToolBarViewFlg", "ButtonsToolBarViewFlg", "StatusBarViewFlg"};
  int* const targets[] = {pages, buttons, status};
  // The fallback is 1 here, not 0 as for the window, so without a complete set all three flags
  // read as on.
  ReadGroup(names, targets, 3, 1);
}

void CCostCalc::SetBarInfo(int pages, int buttons, int status) const {
  StorePreference("PagesToolBarViewFlg", pages);
  StorePreference("ButtonsToolBarViewFlg", buttons);
  StorePreference("StatusBarViewFlg", status);
}

void CCostCalc::GetFirstTime(int* firstTime) const {
  // A null pointer makes this a no-op; otherwise a preference that was never stored reads as 0.
  if (!firstTime) return;
  std::string value = Preference("FirstTimeStart");
  *firstTime = value.empty() ? 0 : ToInt(value);
}

void CCostCalc::SetFirstTime(int firstTime) const { StorePreference("FirstTimeStart", firstTime); }

int CCostCalc::GetCommunityName(char* buffer, unsigned long size) const {
  if (!buffer || size == 0) return -1;
  // The size counts the terminator, so a buffer of 7 takes a name of up to 6 characters. A
  // preference that is not stored is copied as an empty string and still counts as success.
  errno_t rc = strcpy_s(buffer, size, Preference("SO_SnmpCommunity").c_str());
  if (rc != 0) {
    CORE_LOG_ERROR(rc, "U_STRCPY_S() failed.");
    return -1;
  }
  return 0;
}

int CCostCalc::SetCommunityName(const char* name) const {
  if (!name) return -1;
  return CCommonUtility::SetRegistryValue(kRegistryKey, "SO_SnmpCommunity", name) ? 0 : -1;
}

bool CCostCalc::CreateDBSettingFile(const char* settingFilePath, const char* databaseFolder,
                                    const char* volumeText) const {
  // Null is refused here, before the arguments go on to the utility that writes the file.
  if (!settingFilePath || !databaseFolder || !volumeText) return false;
  return CCommonUtility::CreateDBSettingFile(settingFilePath, databaseFolder, volumeText);
}

bool CCostCalc::GetRegistryValue(const std::string& key, const std::string& name, std::string* value) {
  return CCommonUtility::GetRegistryValue(key, name, value);
}

namespace {

// A fresh accessor initialised from the registry's three paths; null when it cannot be made or
// the parser does not load, so no file is touched.
template <typename Accessor>
std::unique_ptr<Accessor> PreparedAccessor() {
  // The three lookups are not judged one by one; whatever they gave goes to InitializeXmlPxd,
  // whose result decides.
  std::string systemSetting, install, parser;
  CCostCalc::GetRegistryValue(kRegistryKey, "systemsetting_path", &systemSetting);
  CCostCalc::GetRegistryValue(kRegistryKey, "install_path", &install);
  CCostCalc::GetRegistryValue(kRegistryKey, "xmlParser_path", &parser);
  // With nothrow a failed allocation arrives as a null pointer that can be logged.
  std::unique_ptr<Accessor> accessor(new (std::nothrow) Accessor());
  if (!accessor) {
    CORE_LOG_ERROR(0, "new CCommonXmlPxd() failed.");
    return nullptr;
  }
  if (!accessor->InitializeXmlPxd(systemSetting, install, parser, false)) return nullptr;
  return accessor;
}

}  // namespace

int CCostCalc::UnitCostImport(const std::string& name, const std::string& location,
                              CCommonXmlPxdDataUnitCost* cost) const {
  // Unit costs use the accessor from LocalCopyOfCommonXmlPxd, unlike CapsExport, which uses the
  // common one; the two must not be swapped, as their path rules can differ. Without an accessor
  // *cost stays as it was.
  auto accessor = PreparedAccessor<LocalCopyOfCommonXmlPxd::CCommonXmlPxd>();
  return accessor ? accessor->GetUnitCost(name, location, cost) : -1;
}

int CCostCalc::UnitCostExport(const std::string& name, const std::string& location,
                              const CCommonXmlPxdDataUnitCost& cost) const {
  auto accessor = PreparedAccessor<LocalCopyOfCommonXmlPxd::CCommonXmlPxd>();
  return accessor ? accessor->CreateUnitCostFile(name, location, cost) : -1;
}

int CCostCalc::CapsExport(const std::string& name, const CCommonXmlPxdDataPrinterCaps& caps) const {
  auto accessor = PreparedAccessor<CCommonXmlPxd>();
  std::string folder;
  // The chain stops at the first failure, so no folder is created unless the accessor is ready.
  // The PrinterCaps folder has to be in place before the file is created.
  if (!accessor || !CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_5, &folder) ||
      !CCommonUtility::CreateIfFolderIsNotExists((folder + "/PrinterCaps").c_str(), nullptr))
    return -1;
  std::string id = name;
  return accessor->CreatePrinterCapsFile(id, caps);
}
