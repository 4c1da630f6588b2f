// The unit-cost windows over the full fake core: their texts in the tree's string table, the
// configured marks, the real facade adapters and recording alerts.
#pragma once

#include <QApplication>

#include <string>

#include "ConfigAdapter.h"
#include "ConfigManager.h"
#include "FacadeTree.h"
#include "KitFakes.h"
#include "UnitCostFacadeAdapter.h"

namespace zarvet::test {

// Gives the unit-cost window tests a ready fake core with known wording and number formats.
// SetUp() lets the base build the tree, appends these texts to its English string table and then
// fixes the marks and currency the fake core answers with. Tests build their windows from the
// shared facade, config and alerts afterwards, so the wording here is what their literal
// expectations compare against.
inline const char* kUnitCostSheetTexts = R"TBL(
"IDS_CM039" = "Unit costs of %@";
"IDC_COST_LIST_LABEL" = "Set unit costs:";
"ID_COSTCONF_OK" = "Close";
"IDS_CM041" = "Details";
"IDS_CM043" = "Added up";
"IDS_CM047" = "no";
"IDS_CM057" = "Printer name";
"IDC_COST_COPY_LABEL" = "Copy unit costs.";
"IDC_COPYBASE_LABEL" = "From:";
"IDC_PRINTER_LIST_COSTCOPY_LABEL" = "To:";
"IDC_CHECK_TARGET_GROUP" = "Kinds";
"IDC_CHECK_INC" = "Ink";
"IDC_CHECK_PAPER" = "Paper";
"IDC_CHECK_OTHER" = "Other";
"ID_COSTCOPYDLG_CANCEL" = "Close";
"ID_COSTCOPYDLG_OK" = "Copy";
"IDS_MSG_CM045" = "Copy now?";
"IDS_MSG_CM064" = "Save your changes first?";
"IDS_CM080" = "Other";
"IDC_COSTSETTINGOTHERTAB_ADD" = "Add...";
"IDC_COSTSETTINGOTHERTAB_EDIT" = "Edit...";
"IDC_COSTSETTINGOTHERTAB_DELETE" = "Delete";
"IDC_NAME_LABEL" = "Name:";
"IDS_CM204" = "Cost (%@):";
"IDC_ADDIN_LABEL" = "Added up:";
"ID_COSTSETTINGTABOTHERADD_CANCEL" = "Cancel";
"ID_COSTSETTINGTABOTHERADD_OK" = "Add";
"IDS_CM093" = "Save";
"IDS_CM096" = "Add Other Cost";
"IDS_CM097" = "Edit Other Cost";
"ID_CHECK_NECESSARY_ERR" = "Enter every value.";
"IDS_MSG_CM049" = "Enter a value for %@ from %@ to %@.";
"IDS_MSG_CM050" = "Digits from decimal place %d on are dropped.";
"IDS_CM161" = ",";
"ID_NONE_SETTING_STR" = "Not set";
)TBL";

class UnitCostSheetTree : public FacadeTree {
 protected:
  void SetUp() override {
    // Has to come first: the lines below write under contents_ and set answers on fake_, both of
    // which belong to the base.
    FacadeTree::SetUp();
    AppendText(contents_ + "/Resources/en.lproj/Localizable.strings", kUnitCostSheetTexts);
    // These answers shape the expected texts: a price of 1500 reads "1.500" and a price heading
    // ends in "(EUR)".
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
  }
  // Other-cost names are read and written in the English slot (1).
  static void UseEnglishNames() {
    // SetUp() does not call this, so a test that depends on English names calls it itself, before
    // it fills in records.
    CConfigManager* configuration = CConfigManager::getInstance();
    configuration->SetSupportedLanguages({{1033, configuration->GetInitialLanguage().str()}}, {});
  }
  // GoogleTest makes a new fixture object for each test, so the recorded alerts start empty every
  // time. These members are constructed before SetUp() runs.
  UnitCostFacadeAdapter facade{};
  ConfigAdapter config{};
  RecordingAlerts alerts;
};

}  // namespace zarvet::test
