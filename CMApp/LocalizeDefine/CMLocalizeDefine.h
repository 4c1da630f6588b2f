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
  X(CMUnitCostSettingMediaAddWindowCutPaperKey, "IDC_CUT_PAPER_RADIO")             \
  X(CMAppMainWindowRegisterPrinterMessageKey, "IDS_CM002")                         \
  X(CMAppMainWindowShowJobListMessageKey, "IDS_CM003")                             \
  X(CMAppMainWindowHideJobListMessageKey, "IDS_CM004")                             \
  X(CMAppMainWindowSelectedJoblogs, "IDS_CM028")                                   \
  X(CMJobLogFilteringWindowTitleKey, "IDD_JOBLOG_FILTER_CAPTION")                  \
  X(CMJobLogFilteringWindowDescriptionKey, "IDC_JOBLOG_FILTER_LABEL")              \
  X(CMJobLogFilteringWindowPrintersKey, "IDC_JOBLOGFILTERDLG_PRINTER_LIST_LABEL")  \
  X(CMJobLogFilteringWindowSpansKey, "IDC_JOBLOGFILTERDLG_SPAN_LIST_LABEL")        \
  X(CMJobLogFilteringWindowOKKey, "ID_JOBLOGFILTERDLG_OK")                         \
  X(CMJobLogFilteringWindowCancelKey, "ID_JOBLOGFILTERDLG_CANCEL")                 \
  X(CMJobLogManagementWindowImportKey, "IDS_CM172")                           \
  X(CMJobLogManagementWindowImportDescriptionKey, "IDC_JOBLOG_IMPORT_LABEL")  \
  X(CMJobLogManagementWindowImportFileKey, "IDC_IMPORT_FILE_LABEL")           \
  X(CMJobLogManagementWindowImportReferencesKey, "IDC_JOBLOGMANIMPORT_REFER") \
  X(CMJobLogManagementWindowExportKey, "IDS_CM173")                           \
  X(CMJobLogManagementWindowExportDescriptionKey, "IDC_JOBLOG_EXPORT_LABEL")  \
  X(CMJobLogManagementWindowExportFileKey, "IDC_EXPORT_FILE_LABEL")           \
  X(CMJobLogManagementWindowExportReferencesKey, "IDC_JOBLOGMANEXPORT_REFER") \
  X(CMJobLogManagementWindowExportPrintersKey, "IDC_TARGET_PRINTER_LABEL")    \
  X(CMJobLogManagementWindowExportSpansKey, "IDC_TARGET_EXPORT_DATE_LABEL")   \
  X(CMJobLogManagementWindowExportBetweenKey, "IDC_SPAN_EXPORT_BETWEEN_LABEL") \
  X(CMJobLogManagementWindowDeleteKey, "IDS_CM175")                           \
  X(CMJobLogManagementWindowDeleteDescriptionKey, "IDC_JOBLOG_MAN_DEL_LABEL") \
  X(CMJobLogManagementWindowDeletePrintersKey, "IDC_JOBLOGMANTABDELETE_TARGET_PRINTER_LABEL") \
  X(CMJobLogManagementWindowDeleteSpansKey, "IDC_TARGET_DATE_LABEL")          \
  X(CMJobLogManagementWindowDeleteBetweenKey, "IDC_SPAN_BETWEEN_LABEL")       \
  X(CMJobLogManagementWindowTitleKey, "IDC_JOBLOG_MANAGER_TITLE")             \
  X(CMJobLogManagementWindowExecuteKey, "ID_JOBLOGMANDLG_OK")                 \
  X(CMJobLogManagementWindowCloseKey, "ID_JOBLOGMANDLG_CANCEL")               \
  X(CMJobLogManagementWindowImportingMessageKey, "IDS_CM178")                 \
  X(CMJobLogManagementWindowExportingMessageKey, "IDS_CM179")                 \
  X(CMJobLogManagementWindowDeletingMessageKey, "IDS_CM181")                  \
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
