// The string-table identifiers the windows look up, each under the constant its callers use.
// A window adds its keys to the list below and their English texts to
// Resources/en.lproj/Localizable.strings; a test checks that every listed key has a shipped text.
#pragma once

#define CM_LOCALIZE_KEYS(X)                                                        \
  X(CMAppDialogCaptionKey, "IDD_CMAPP_DIALOG_CAPTION")                             \
  X(CMProgressWindowCancelKey, "ID_PROGRESSDLG_CANCEL")                            \
  X(CMOKKey, "IDS_BUTTON_OK_M")                                                    \
  X(CMCancelKey, "IDS_BUTTON_CANCEL_M")                                            \
  X(CMYesKey, "IDS_BUTTON_YES_M")                                                  \
  X(CMNoKey, "IDS_BUTTON_NO_M")                                                    \
  X(CMUnitCostSettingMediaAddWindowGeneralPaperKey, "IDC_ANY_PAPER_RADIO")         \
  X(CMUnitCostSettingMediaAddWindowRollPaperKey, "IDC_ROLL_PAPER_RADIO")           \
  X(CMUnitCostSettingMediaAddWindowCutPaperKey, "IDC_CUT_PAPER_RADIO")

#define CM_LOCALIZE_KEY_CONSTANT(name, key) inline constexpr char name[] = key;
CM_LOCALIZE_KEYS(CM_LOCALIZE_KEY_CONSTANT)
#undef CM_LOCALIZE_KEY_CONSTANT

// Constants the facade's models define (CMUnitCostSettingOtherModel.cpp).
extern const char* const CMSpecifiedUnitCostWindowYesKey;  // "IDS_CM046"
extern const char* const CMSpecifiedUnitCostWindowNoKey;   // "IDS_CM047"

// Every key above, for the check that each has a shipped text.
#define CM_LOCALIZE_KEY_ENTRY(name, key) key,
inline const char* const kCMLocalizeKeys[] = {CM_LOCALIZE_KEYS(CM_LOCALIZE_KEY_ENTRY) CMSpecifiedUnitCostWindowYesKey,
                                              CMSpecifiedUnitCostWindowNoKey};
#undef CM_LOCALIZE_KEY_ENTRY
