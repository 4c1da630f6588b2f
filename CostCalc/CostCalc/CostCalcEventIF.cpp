// Exports of the core's events, progress and cancel state, and the preferences it keeps for the
// application's windows and searches.
#include "CostCalc.h"
#include "CostCalcEventManager.h"
#include "CostCalcProgress.h"
#include "zarvetCoreIF.h"

// The returned pointer is the one shared manager, the same for every registration. It does not
// identify the handler: removal takes the callback and user data again.
ZARVET_EXPORT void* RegisterEventHandlerIF(COSTCALC_EVENT_CALLBACK callback, void* userData) {
  CCostCalcEventManager* manager = CCostCalcEventManager::GetEventManager();
  manager->RegisterEventHandler(callback, userData);
  return manager;
}
// Both arguments must equal those of the registration; a pair that is not found changes nothing.
ZARVET_EXPORT void UnregisterEventHandlerIF(COSTCALC_EVENT_CALLBACK callback, void* userData) {
  CCostCalcEventManager::GetEventManager()->UnregisterEventHandler(callback, userData);
}

// Sets the cancel state that ProgressNormal clears; both work on the same process-wide state, not
// on one particular operation.
ZARVET_EXPORT void ProgressCancel() { costcalcprogress::SetCanceled(true); }
ZARVET_EXPORT void ProgressNormal() { costcalcprogress::SetCanceled(false); }
ZARVET_EXPORT void EntryProgressCallBacker(COSTCALC_PROGRESS_CALLBACK callback) {
  costcalcprogress::SetProgressFunction(callback);
}
ZARVET_EXPORT void EntryProgressMaxSizeCallBacker(COSTCALC_PROGRESS_MAX_CALLBACK callback) {
  costcalcprogress::SetMaximumFunction(callback);
}

// Makes sure the singleton exists, which on the first call also obtains the settings manager. The
// result is 0 in every case.
ZARVET_EXPORT int CostCalculateIF() {
  CCostCalc::GetInstance();
  return 0;
}
ZARVET_EXPORT int CancelCostTotalIF() { return 0; }

// Any of the pointers may be null when the caller does not want that value.
ZARVET_EXPORT void GetWindowInfoIF(int* x, int* y, int* width, int* height, int* specialView) {
  CCostCalc::GetInstance()->GetWindowInfo(x, y, width, height, specialView);
}
ZARVET_EXPORT void SetWindowInfoIF(int x, int y, int width, int height, int specialView) {
  CCostCalc::GetInstance()->SetWindowInfo(x, y, width, height, specialView);
}
// Null pointers are skipped here as well, and a single flag that is not stored turns all three
// into 1.
ZARVET_EXPORT void GetBarInfoIF(int* pages, int* buttons, int* status) {
  CCostCalc::GetInstance()->GetBarInfo(pages, buttons, status);
}
ZARVET_EXPORT void SetBarInfoIF(int pages, int buttons, int status) {
  CCostCalc::GetInstance()->SetBarInfo(pages, buttons, status);
}
ZARVET_EXPORT void GetFirstTimeIF(int* firstTime) { CCostCalc::GetInstance()->GetFirstTime(firstTime); }
ZARVET_EXPORT void SetFirstTimeIF(int firstTime) { CCostCalc::GetInstance()->SetFirstTime(firstTime); }
// The caller owns the buffer and passes its full size, terminator included; a negative result
// means no name was delivered.
ZARVET_EXPORT int GetCommunityNameIF(char* buffer, unsigned long size) {
  return CCostCalc::GetInstance()->GetCommunityName(buffer, size);
}
// Gives -1 for a null name as well as for a value the registry emulation refuses.
ZARVET_EXPORT int SetCommunityNameIF(const char* name) { return CCostCalc::GetInstance()->SetCommunityName(name); }
// False when any argument is null, in which case no file is written.
ZARVET_EXPORT bool CreateDBSettingFileIF(const char* settingFilePath, const char* databaseFolder,
                                         const char* volumeText) {
  return CCostCalc::GetInstance()->CreateDBSettingFile(settingFilePath, databaseFolder, volumeText);
}
