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
  X(CMAppMainWindowLastUpdateTime, "IDS_CM029")                                    \
  X(STRINGTABLE_ID_SPAN_ALL_500, "ID_SPAN_ALL")                                    \
  X(CMAppMainWindowMovePageLabelTitleKey, "IDC_PAGE_MOVE_LABEL")                   \
  X(CMAppMainWindowSpanKey, "IDC_MAIN_TARGET_DATE")                                \
  X(CMAppMainWindowFilterKey, "IDC_MAIN_JOBLOG_FILTER")                            \
  X(CMPrinterManagementWindowTitleKey, "IDD_PRINT_MANAGER_CAPTION") \
  X(CMPrinterManagementWindowDescriptionKey, "IDC_PRINT_MAN_LABEL") \
  X(CMPrinterManagementWindowPrinterListKey, "IDS_CM213") \
  X(CMPreferencesWindowPrinterKey, "IDS_CM006") \
  X(CMPrinterManagementWindowConnectToKey, "IDS_CM100") \
  X(CMPrinterManagementWindowIsPeriodicalKey, "IDS_CM101") \
  X(CMPrinterManagementWindowMemoKey, "IDS_CM102") \
  X(CMPrinterManagementWindowAddPrinterKey, "IDC_ADD_PRINTER") \
  X(CMPrinterManagementWindowRemovePrinterKey, "IDC_LEAVE_ENTRY") \
  X(CMPrinterManagementWindowDetailKey, "IDC_DETAIL_SETTING") \
  X(CMPrinterManagementWindowImportKey, "IDC_PRINTMAN_IMPORT") \
  X(CMPrinterManagementWindowExportKey, "IDC_PRINTMAN_EXPORT") \
  X(CMPrinterManagementWindowOKKey, "ID_PRINTMAN_OK") \
  X(CMPrinterManagementWindowCancelKey, "ID_PRINTMAN_CANCEL") \
  X(CMPrinterManagementWindowUnregisterdMessageKey, "IDS_CM111") \
  X(CMPrinterManagementWindowOnKey, "IDS_CM106") \
  X(CMPrinterManagementWindowOffKey, "IDS_CM107") \
  X(CMPrinterManagementWindowNoPasswordMessageKey, "IDS_CM110") \
  X(CMPrinterManagementWindowDuplicateRegistrationKey, "IDS_MSG_CM057") \
  X(CMPrinterManagementWindowPrinterRegisteredWithDifferentConnectionKey, "IDS_MSG_CM063") \
  X(CMPrinterManagementWindowPrinterRegisteredKey, "IDS_MSG_CM062") \
  X(CMPrinterManagementWindowNotFoundKey, "IDS_MSG_CM056") \
  X(CMPrinterManagementWindowCannotCommunicateKey, "IDS_MSG_CM060") \
  X(CMPrinterManagementWindowFailedToAcquireKey, "IDS_MSG_CM061") \
  X(CMPrinterManagementWindowConnectionErrorBecauseKey, "IDS_MSG_CM059") \
  X(CMPrinterManagementWindowUnsupportedKey, "IDS_MSG_CM055") \
  X(CMPrinterManagementWindowUnsupportedPrinterKey, "IDS_MSG_CM058") \
  X(CMPrinterManagementWindowUnsupportedPrinterErrorKey, "IDS_MSG_CM006") \
  X(CMPrinterManagementWindowCommunicationErrorKey, "IDS_MSG_CM065") \
  X(CMPrinterManagementWindowDeregisterMessageKey, "IDS_MSG_CM066") \
  X(CMPrinterManagementWindowDuplicatedPrinterErrorKey, "IDS_MSG_CM005") \
  X(STRINGTABLE_IDS_MSG_CM046_477, "IDS_MSG_CM046") \
  X(STRINGTABLE_IDS_MSG_CM008_439, "IDS_MSG_CM008") \
  X(STRINGTABLE_IDS_MSG_CM009_440, "IDS_MSG_CM009") \
  X(STRINGTABLE_IDS_MSG_CM010_441, "IDS_MSG_CM010") \
  X(STRINGTABLE_IDS_MSG_CM012_443, "IDS_MSG_CM012") \
  X(STRINGTABLE_IDS_MSG_CM052_663, "IDS_MSG_CM052") \
  X(STRINGTABLE_IDS_MSG_CM014_445, "IDS_MSG_CM014") \
  X(STRINGTABLE_IDS_MSG_CM013_444, "IDS_MSG_CM013") \
  X(STRINGTABLE_IDS_MSG_CM015_446, "IDS_MSG_CM015") \
  X(CMSelectPrinterWindowTitleKey, "IDD_PRINT_MANAGER_SELECT_PRINTER_CAPTION") \
  X(CMSelectPrinterWindowDescriptionKey, "IDC_PRINT_SELECT_LABEL") \
  X(CMSelectPrinterWindowPrinterListKey, "IDC_PRINTER_LIST_LABEL") \
  X(CMAddPrinterWindowSerialNumberKey, "IDS_CM118") \
  X(CMSelectPrinterWindowAddKey, "ID_PRINTMANSEL_OK") \
  X(CMSelectPrinterWindowCancelKey, "ID_PRINTMANSEL_CANCEL") \
  X(CMUnregisterPrinterWindowTitleKey, "IDD_PRINT_MANAGER_LEAVE_ENTRY_CAPTION") \
  X(CMUnregisterPrinterWindowDescriptionKey, "IDC_LEAVE_ENTRY_LABEL") \
  X(CMUnregisterPrinterWindowDontDeleteKey, "IDC_NODELETE_CHECK") \
  X(CMUnregisterPrinterWindowExecuteKey, "ID_PRINTMANLEAVE_OK") \
  X(CMUnregisterPrinterWindowCancelKey, "ID_PRINTMANLEAVE_CANCEL") \
  X(CMAddPrinterWindowTitleKey, "IDD_PRINT_MANAGER_ADD_CAPTION") \
  X(CMAddPrinterWindowDescriptionKey, "IDC_PRINT_ADD_LABEL") \
  X(CMAddPrinterWindowIPChooseKey, "IDC_IP_CHOOSE_LABEL") \
  X(CMAddPrinterWindowSearchKey, "IDC_SEARCH") \
  X(CMAddPrinterWindowIPAddressKey, "IDC_IPADDRESS_LABEL") \
  X(CMAddPrinterWindowPrinterListKey, "IDC_PRINTMANADD_PRINTER_LIST_LABEL") \
  X(CMAddPrinterWindowStopKey, "IDC_STOP_SEARCH") \
  X(CMAddPrinterWindowAddKey, "ID_PRINTMANADD_OK") \
  X(CMAddPrinterWindowCancelKey, "ID_PRINTMANADD_CANCEL") \
  X(CMAddPrinterWindowSearchingPrinterMessageKey, "IDS_CM116") \
  X(CMAddPrinterWindowStoppingPrinterMessageKey, "IDS_CM117") \
  X(CMAddPrinterWindowAutoKey, "IDS_CM112") \
  X(CMAddPrinterWindowIPv4Key, "IDS_CM113") \
  X(CMAddPrinterWindowIPv6Key, "IDS_CM114") \
  X(CMAddPrinterWindowUSBKey, "IDS_CM115") \
  X(CMAddPrinterWindowBonjourKey, "IDS_SEARCHTYPE_BONJOUR") \
  X(CMAddPrinterWindowSearchOptionKey, "IDC_SEARCH_OPTION") \
  X(CSearchOptionTitleKey, "IDD_PRINTER_SEARCH_OPTION_CAPTION") \
  X(CSearchOptionLabelKey, "IDC_LABEL_MIBCOM_NAME") \
  X(CSearchOptionDefaultKey, "IDC_RADIO_MIBCOM_DEFAULT") \
  X(CSearchOptionCustomKey, "IDC_RADIO_MIBCOM_CUSTOM") \
  X(CSearchOptionOKKey, "IDD_PRINTER_SEARCH_OPTION_IDOK") \
  X(CSearchOptionCancelKey, "IDD_PRINTER_SEARCH_OPTION_IDCANCEL") \
  X(CMAdvancedSettingsPrinterWindowTitleKey, "IDS_CM119") \
  X(CMAdvancedSettingsPrinterWindowDescriptionKey, "IDC_PRINT_DETAIL_LABEL") \
  X(CMAdvancedSettingsPrinterWindowNameKey, "IDC_PRINTER_NAME_LABEL") \
  X(CMAdvancedSettingsPrinterWindowSerialNumberKey, "IDC_SERIAL_LABEL") \
  X(CMAdvancedSettingsPrinterWindowPeriodicalKey, "IDC_JOBLOG_CHECK_LABEL") \
  X(CMAdvancedSettingsPrinterWindowDoPeriodicalKey, "IDC_JOBLOG_CHECK") \
  X(CMAdvancedSettingsPrinterWindowAuthenticationKey, "IDC_PASSWORD_AREA_LABEL") \
  X(CMAdvancedSettingsPrinterWindowPasswordKey, "IDC_PASSWORD_LABEL") \
  X(CMAdvancedSettingsPrinterWindowConfirmKey, "IDCONFIRMPASSWORD") \
  X(CMAdvancedSettingsPrinterWindowRegisterKey, "ID_PRINTMAN_DETAIL_OK") \
  X(CMAdvancedSettingsPrinterWindowCancelKey, "ID_PRINTMAN_DETAIL_CANCEL") \
  X(CMCommicatingWithPrinterMessageKey, "IDS_CM177") \
  X(STRINGTABLE_IDS_MSG_CM016, "IDS_MSG_CM016") \
  X(STRINGTABLE_IDS_MSG_CM017, "IDS_MSG_CM017") \
  X(STRINGTABLE_IDS_MSG_CM018, "IDS_MSG_CM018") \
  X(STRINGTABLE_IDS_MSG_CM001, "IDS_MSG_CM001") \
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
