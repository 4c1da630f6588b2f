// The string-table identifiers the windows look up, each under the constant its callers use.
// A window adds its keys to the list below and their English texts to
// Resources/en.lproj/Localizable.strings; a test checks that every listed key has a shipped text.
#pragma once

// Keeps constant names and string-table keys together in one list that is expanded twice: once
// into a character constant for each row, once into an array of the key texts. A row added here
// therefore reaches both without further edits. The list does nothing by itself; the macro passed
// as X decides what a row becomes. Each row except the last must end in a backslash, or the list
// stops there and the remaining rows are read as ordinary code. Two keys whose constants are
// defined in a source file stand outside the list and are appended to the array by hand.
#define CM_LOCALIZE_KEYS(X)                                                        \
  X(CMAppDialogCaptionKey, "IDD_CMAPP_DIALOG_CAPTION")                             \
  X(CMProgressWindowCancelKey, "ID_PROGRESSDLG_CANCEL")                            \
  X(CMOKKey, "IDS_BUTTON_OK_M")                                                    \
  X(CMCancelKey, "IDS_BUTTON_CANCEL_M")                                            \
  X(CMYesKey, "IDS_BUTTON_YES_M")                                                  \
  X(CMNoKey, "IDS_BUTTON_NO_M")                                                    \
  X(CMUnitCostSettingMediaAddWindowGeneralPaperKey, "IDC_ANY_PAPER_RADIO")         \
  X(CMUnitCostSettingMediaAddWindowRollPaperKey, "IDC_ROLL_PAPER_RADIO")           \
  X(CMUnitCostSettingMediaAddWindowCutPaperKey, "IDC_CUT_PAPER_RADIO")             \
  X(CMUnitCostSettingWindowTitleKey, "IDS_CM077")                                  \
  X(CMUnitCostSettingWindowDescriptionKey, "IDC_SETTING_TAB_LABEL")                \
  X(CMUnitCostSettingWindowFetchPrinterInfoKey, "ID_GET_PRINTER_INFO")             \
  X(CMUnitCostSettingWindowImportKey, "ID_IMPORT")                                 \
  X(CMUnitCostSettingWindowExportKey, "ID_EXPORT")                                 \
  X(CMUnitCostSettingWindowCopyKey, "ID_COPY")                                     \
  X(CMUnitCostSettingWindowCancelKey, "ID_COSTSETTINGDLG_CANCEL")                  \
  X(CMUnitCostSettingWindowOKKey, "ID_COSTSETTINGDLG_OK")                          \
  X(CMUnitCostSettingWindowListKey, "IDC_STATIC_TAB_LABEL")                        \
  X(CMUnitCostSettingWindowInkKey, "IDS_CM078")                                    \
  X(CMUnitCostSettingWindowPaperKey, "IDS_CM079")                                  \
  X(CMUnitCostSettingWindowOtherKey, "IDS_CM080")                                  \
  X(CMUnitCostSettingInkViewApplyAllKey, "IDC_APPLY")                              \
  X(CMUnitCostSettingWindowInkColorKey, "IDS_CM081")                               \
  X(CMUnitCostSettingWindowInkAmountKey, "IDS_CM082")                              \
  X(CMMilliliterKey, "IDS_CM221")                                                  \
  X(CMUnitPriceKey, "IDS_CM042")                                                   \
  X(CMNoneSettingKey, "ID_NONE_SETTING_STR")                                       \
  X(CMLimitErrorMessageKey, "IDS_MSG_CM049")                                       \
  X(CMDecimalWarningMessageKey, "IDS_MSG_CM050")                                   \
  X(CMNecessaryErrorMessageKey, "ID_CHECK_NECESSARY_ERR")                          \
  X(CMFetchPrinterInfoErrorMessageKey, "IDS_MSG_CM001")                            \
  X(CMImportUnitCostErrorMessageKey, "IDS_MSG_CM019")                              \
  X(CMImportUnitCostMessageKey, "IDS_MSG_CM020")                                   \
  X(CMDiscardChangesMessageKey, "IDS_MSG_CM021")                                   \
  X(CMExportUnitCostMessageKey, "IDS_MSG_CM023")                                   \
  X(CMExportUnitCostErrorMessageKey, "IDS_MSG_CM024")                              \
  X(CMCommitBeforeMessageKey, "IDS_MSG_CM052")                                     \
  X(CMExportCommandKey, "IDS_CM212")                                               \
  X(CMFetchingInformationMessageKey, "IDS_CM176")                                  \
  X(CMProgressCancelKey, "ID_PROGRESS_CANCEL")                                     \
  X(CMUnitCostSettingOtherItemColumnKey, "IDS_CM040")                              \
  X(CMUnitCostSettingWindowPaperTypeKey, "IDS_CM084")                              \
  X(CMUnitCostSettingWindowPaperSizeKey, "IDS_CM085")                              \
  X(CMUnitCostSettingWindowWidthKey, "IDS_CM086")                                  \
  X(CMUnitCostSettingWindowLengthKey, "IDS_CM087")                                 \
  X(CMUnitCostSettingWindowPaperCountKey, "IDS_CM088")                             \
  X(CMUnitCostSettingMediaViewAddKey, "IDC_COSTSETTINGTABPAPER_ADD")               \
  X(CMUnitCostSettingMediaViewEditKey, "IDC_COSTSETTINGTABPAPER_EDIT")             \
  X(CMUnitCostSettingMediaViewRemoveKey, "IDC_COSTSETTINGTABPAPER_DELETE")         \
  X(CMUnitCostSettingMediaAddWindowMediaNameKey, "IDC_PAPER_KIND_LABEL")           \
  X(CMUnitCostSettingMediaAddWindowOtherMediaKey, "IDC_OTHER_PAPER_CHECK")         \
  X(CMUnitCostSettingMediaAddWindowPaperSizeKey, "IDC_PAPER_CHOOSE_LABEL")         \
  X(CMUnitCostSettingMediaAddWindowWidthKey, "IDC_WIDTH_LABEL")                    \
  X(CMUnitCostSettingMediaAddWindowLengthKey, "IDC_LENGTH_LABEL")                  \
  X(CMUnitCostSettingMediaAddWindowNumberOfPapersKey, "IDC_NEEDNUM_LABEL")         \
  X(CMUnitCostSettingMediaAddWindowUnitCostKey, "IDS_CM204")                       \
  X(CMUnitCostSettingMediaAddWindowAddKey, "ID_COSTSETTINGTABPAPERADD_OK")         \
  X(CMUnitCostSettingMediaAddWindowEditKey, "IDS_CM093")                           \
  X(CMAppMainWindowRegisterPrinterMessageKey, "IDS_CM002")                         \
  X(CMAppMainWindowShowJobListMessageKey, "IDS_CM003")                             \
  X(CMAppMainWindowHideJobListMessageKey, "IDS_CM004")                             \
  X(CMAppMainWindowSelectedJoblogs, "IDS_CM028")                                   \
  X(CMAppMainWindowLastUpdateTime, "IDS_CM029")                                    \
  X(STRINGTABLE_ID_SPAN_ALL_500, "ID_SPAN_ALL")                                    \
  X(CMAppMainWindowMovePageLabelTitleKey, "IDC_PAGE_MOVE_LABEL")                   \
  X(CMAppMainWindowSpanKey, "IDC_MAIN_TARGET_DATE")                                \
  X(CMAppMainWindowFilterKey, "IDC_MAIN_JOBLOG_FILTER")                            \
  X(CMVersionMenuItemHintKey, "IDS_CM200")                                         \
  X(CMPreferencesMenuItemHintKey, "IDS_CM197")                                     \
  X(CMQuitMenuItemHintKey, "STRINGTABLE_ID_MENU_CLOSE")                            \
  X(CMJoblogManagementMenuItemHintKey, "STRINGTABLE_ID_MENU_JOBLOG_MAN")           \
  X(CMStatusbarMenuItemHintKey, "IDS_CM188")                                       \
  X(CMJobPropertyMenuItemHintKey, "STRINGTABLE_ID_MENU_PROPERTY")                  \
  X(CMFilteringMenuItemHintKey, "STRINGTABLE_ID_MENU_FILTER")                      \
  X(CMRefreshMenuItemHintKey, "STRINGTABLE_ID_MENU_UPDATE")                        \
  X(CMServiceMenuItemHintKey, "IDS_CM195")                                         \
  X(CMPeriodicalMenuItemHintKey, "IDS_CM196")                                      \
  X(CMHelpMenuItemHintKey, "IDS_CM198")                                            \
  X(CMEscapeclauseMenuItemHintKey, "IDS_CM199")                                    \
  X(CMPrinterManagementMenuItemHintKey, "IDS_CM183")                               \
  X(CMPrinterUsedMenuItemHintKey, "IDS_CM185")                                     \
  X(CMCostTotalMenuItemHintKey, "STRINGTABLE_ID_MENU_COST_TOTAL")                  \
  X(CMCostExportMenuItemHintKey, "STRINGTABLE_ID_MENU_COST_EXPORT")                \
  X(CMCostSettingMenuItemHintKey, "IDS_CM186")                                     \
  X(CMCostConfirmMenuItemHintKey, "IDS_CM187")                                     \
  X(CMToolbarMenuItemHintKey, "IDS_CM189")                                         \
  X(CMNavigationMenuItemHintKey, "IDS_CM190")                                      \
  X(CMFirstMenuItemHintKey, "IDS_CM191")                                           \
  X(CMPreviousMenuItemHintKey, "IDS_CM192")                                        \
  X(CMNextMenuItemHintKey, "IDS_CM193")                                            \
  X(CMLastMenuItemHintKey, "IDS_CM194")                                            \
  X(CMAppMainWindowFetchingJoblogs, "IDS_CM030")                                   \
  X(CMCloseWaitMessageKey, "ID_CLOSE_WAIT_MSG")

// Turns one row into a definition: X(CMOKKey, "IDS_BUTTON_OK_M") becomes inline constexpr char
// CMOKKey[] = "IDS_BUTTON_OK_M". The semicolon belongs to the macro because the list puts nothing
// between its rows. As inline variables the constants may be defined in a header that many source
// files include, and the program still has one object for each name. They are arrays, not
// pointers, so sizeof counts the characters and the terminator, 16 for CMOKKey, and the key must
// be a string literal.
#define CM_LOCALIZE_KEY_CONSTANT(name, key) inline constexpr char name[] = key;
// The constants land in the global namespace of every file that includes this header, so a new
// name must not clash with one declared there. A name listed twice fails to compile as a
// redefinition, whereas a key text listed twice under different names compiles and simply appears
// twice in the array below. The helper macro is undefined straight after use, but the list macro
// has to stay defined because the array expands it again.
CM_LOCALIZE_KEYS(CM_LOCALIZE_KEY_CONSTANT)
#undef CM_LOCALIZE_KEY_CONSTANT

// Constants the facade's models define (CMUnitCostSettingOtherModel.cpp).
extern const char* const CMSpecifiedUnitCostWindowYesKey;  // "IDS_CM046"
// Both of these are pointers defined in one source file, so code that uses them must be linked
// with that file. They cannot also be rows of the list, since the expansion would define the same
// names as character arrays and conflict with these declarations. The extern is needed because a
// const object at namespace scope otherwise belongs to its own source file alone. Their values are
// not visible here, so they cannot serve in constant expressions as the listed constants can, and
// sizeof gives the size of a pointer.
extern const char* const CMSpecifiedUnitCostWindowNoKey;   // "IDS_CM047"

// Every key above, for the check that each has a shipped text.
#define CM_LOCALIZE_KEY_ENTRY(name, key) key,
// Each expanded row brings its own trailing comma, which is why the first appended name follows
// the list without one. The array holds the key texts, not the constant names, and has no closing
// null, so loops must take their bound from the array itself. The last two elements are copied
// from pointers whose values are unknown here, so the array cannot be constexpr and may be filled
// only at program start; initialisers of static objects in other files should not depend on it.
// Compare entries by content, because an element need not share its address with the constant of
// the same text.
inline const char* const kCMLocalizeKeys[] = {CM_LOCALIZE_KEYS(CM_LOCALIZE_KEY_ENTRY) CMSpecifiedUnitCostWindowYesKey,
                                              CMSpecifiedUnitCostWindowNoKey};
#undef CM_LOCALIZE_KEY_ENTRY
