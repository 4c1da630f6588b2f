// The other-cost add and edit sheet over the fake core: the order of its checks, the texts it
// shows, the cut cost, the row it hands back, its titles and Cancel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "CMUnitCostSettingOtherAddWindow.h"
#include "CMUnitCostSettingOtherViewModel.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "UnitCostSheetTree.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Drives the add and edit sheet the way a user does: it opens the sheet, fills the fields found by
// object name, clicks a button, then reads the recorded alerts, the finish code and the row in the
// controller's model. The sheet works on its own row, so the merged rows change when the caller
// passes the result to the facade. Mode 0 adds and mode 1 edits; finish code 1 stands for OK and 0
// for Cancel.
class OtherCostAddWindow : public UnitCostSheetTree {
 protected:
  void SetUp() override {
    UnitCostSheetTree::SetUp();
    UseEnglishNames();
  }
  // The limit text of a limit row as the facade fills it.
  QString LimitText(int row) {
    // The expected text is built from the facade's own limits, so a changed limit does not break
    // these tests. In this file row 6 serves for the name and row 7 for the cost.
    QString item, low, high;
    facade.GetLimitedDatas(row, &item, &low, &high);
    return "Enter a value for " + item + " from " + low + " to " + high + ".";
  }
  std::unique_ptr<CMUnitCostSettingOtherAddWindow> Open(const CMUnitCostSettingOtherModel& row, int mode) {
    auto sheet = std::make_unique<CMUnitCostSettingOtherAddWindow>(facade, alerts, config, row, mode);
    sheet->open();
    return sheet;
  }
  static void Type(QDialog& sheet, const QString& name, const QString& cost) {
    // Setting the text in one go bypasses the filter on keystrokes, so a name of 129 characters
    // can reach the check behind OK.
    sheet.findChild<QLineEdit*>("itemName")->setText(name);
    sheet.findChild<QLineEdit*>("unitCost")->setText(cost);
  }
};

TEST_F(OtherCostAddWindow, ItsFieldsRefuseWhatTheirValuesCannotHoldAsTheyAreTyped) {
  const struct {
    const char* field;
    QString typed, kept;
  } cases[] = {
      {"unitCost", "2a.5b", "2.5"},
      {"unitCost", "1.2.3", "1.23"},
      {"itemName", "Binding 2", "Binding 2"},
      {"itemName", QString(130, 'n'), QString(128, 'n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto sheet = Open(CMUnitCostSettingOtherViewModel::createOtherModel(), 0);
    auto* field = sheet->findChild<QLineEdit*>(c.field);
    ASSERT_NE(field, nullptr);
    field->clear();
    // Keys arrive one by one, so a refused character is dropped and the following ones still go
    // in. For "1.2.3" the second point is refused and the 3 is kept, which gives "1.23".
    QTest::keyClicks(field, c.typed);
    EXPECT_EQ(field->text().toStdString(), c.kept.toStdString());
    if (std::string(c.field) == "unitCost") GrabWidget(sheet.get(), "UnitCostSettingOtherAddWindowTyped");
  }
}

// OK stops at the first check that fails, and the sheet then stays open with its text unchanged.
// Empty fields come first, then the name's length in bytes, then the cost's limit. Surplus
// decimals do not stop it: after the warning the cost is cut, not rounded, so 1.23456 becomes
// 1.234 and not 1.235.
TEST_F(OtherCostAddWindow, OkChecksTheNameBeforeTheCostAndCutsSurplusDecimalsAfterOneWarning) {
  const struct {
    const char* what;
    QString name, cost;
    QStringList shown;
    bool closes;
    const char* costAfter;
    const char* mark = ".";  // the configured decimal mark
  } cases[] = {
      // (a cost above its limit: examined, it would give its own text)
      {"an empty name, before the name check", "", "10000000", {"CMAlert: Enter every value."}, false, "10000000"},
      {"an empty cost", "Binding", "", {"CMAlert: Enter every value."}, false, ""},
      {"129 bytes: the name's text, the cost unexamined", QString(129, 'x'), "10000000",
       {"CMAlert: " + LimitText(6)}, false, "10000000"},
      {"43 three-byte letters are 129 bytes", QString(43, QChar(0x3042)), "10000000", {"CMAlert: " + LimitText(6)},
       false, "10000000"},
      {"128 bytes pass", QString(128, 'x'), "5", {}, true, "5"},
      {"a cost above its limit", "Binding", "10000000", {"CMAlert: " + LimitText(7)}, false, "10000000"},
      {"a comma configured: a cost typed with it passes", "Binding", "1,5", {}, true, "1,5", ","},
      {"surplus decimals: one warning, then cut", "Binding", "1.23456",
       {"CMAlert: Digits from decimal place 4 on are dropped."}, true, "1.234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one alert recorder, so texts left from the case before would be counted
    // again.
    alerts.shown.clear();
    fake_.Text("CC_GetDecimalpointMarkIF", c.mark);
    auto sheet = Open(CMUnitCostSettingOtherViewModel::createOtherModel(), 0);
    QSignalSpy finished(sheet.get(), &QDialog::finished);
    Type(*sheet, c.name, c.cost);
    sheet->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(alerts.shown.join('|').toStdString(), c.shown.join('|').toStdString());
    // This has to be an ASSERT, since the next step reads the first finish signal and there is
    // none when the sheet stays open.
    ASSERT_EQ(finished.size(), c.closes ? 1 : 0);
    if (c.closes) {
      EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    }
    EXPECT_EQ(sheet->findChild<QLineEdit*>("unitCost")->text().toStdString(), c.costAfter);
  }
}

// Follows one cost through its three forms: typed as "1,5" with the configured comma, handed back
// as "1.500" with a point and three decimals, and merged as "1500" in thousandths.
TEST_F(OtherCostAddWindow, TheRowHandedBackHoldsTheNameTheStoredCostAndTheChoice) {
  fake_.Text("CC_GetDecimalpointMarkIF", ",");
  auto sheet = Open(CMUnitCostSettingOtherViewModel::createOtherModel(), 0);
  EXPECT_EQ(sheet->findChild<QComboBox*>("recodeType")->currentText(), "yes") << "a new row is added up";
  Type(*sheet, "Binding", "1,5");
  // Index 1 is the "no" entry. It comes back as record type 2 and ends as "no" in the merged row.
  sheet->findChild<QComboBox*>("recodeType")->setCurrentIndex(1);
  sheet->findChild<QPushButton*>("okButton")->click();
  ASSERT_EQ(sheet->controller().returnCode(), 1);
  // A reference into the sheet's own model, so the sheet has to stay alive while the row is used.
  const CMUnitCostSettingOtherModel& row = sheet->controller().model().otherModel();
  EXPECT_EQ(row.item(), "Binding");
  EXPECT_EQ(row.unitCost(), "1.500");
  EXPECT_EQ(row.recordType(), 2);
  facade.updateEtcDispDataByChildDlg(&row);
  const auto& merged = CCostCalculateManager::getInstance()->GetEtcDispData();
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].price.str(), "1500");
  EXPECT_EQ(merged[0].addUp.str(), "no");
}

TEST_F(OtherCostAddWindow, EachModeHasItsTitleAndOkButtonAndShowsTheRowsTexts) {
  CMUnitCostSettingOtherModel row;
  row.setItem("Binding");
  row.setUnitCost("0.500");
  row.setRecordType(2);
  const struct {
    int mode;
    const char *title, *ok, *name, *cost, *addUp;
  } cases[] = {
      {0, "Add Other Cost", "Add", "", "", "yes"},
      {1, "Edit Other Cost", "Save", "Binding", "0.500", "no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Adding starts from a fresh row with empty texts and "yes", editing from the given row, whose
    // record type 2 shows as "no".
    auto sheet = Open(c.mode == 0 ? CMUnitCostSettingOtherViewModel::createOtherModel() : row, c.mode);
    EXPECT_EQ(sheet->objectName(), "CMUnitCostSettingOtherAddWindow");
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle().toStdString(), c.title);
    EXPECT_EQ(sheet->findChild<QPushButton*>("okButton")->text().toStdString(), c.ok);
    EXPECT_EQ(sheet->findChild<QPushButton*>("cancelButton")->text(), "Cancel");
    EXPECT_EQ(sheet->findChild<QLineEdit*>("itemName")->text().toStdString(), c.name);
    EXPECT_EQ(sheet->findChild<QLineEdit*>("unitCost")->text().toStdString(), c.cost);
    EXPECT_EQ(sheet->findChild<QComboBox*>("recodeType")->currentText().toStdString(), c.addUp);
    if (c.mode == 1) GrabWidget(sheet.get(), "CMUnitCostSettingOtherAddWindow");
  }
}

// The typed values stay in the fields and never reach the model, and Cancel runs none of the
// checks, so no alert appears.
TEST_F(OtherCostAddWindow, CancelAfterARenameKeepsTheRowAndEndsWithZero) {
  CMUnitCostSettingOtherModel row;
  row.setItem("Binding");
  row.setUnitCost("0.500");
  row.setRecordType(1);
  auto sheet = Open(row, 1);
  QSignalSpy finished(sheet.get(), &QDialog::finished);
  Type(*sheet, "Renamed", "9");
  sheet->findChild<QPushButton*>("cancelButton")->click();
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
  EXPECT_EQ(sheet->controller().model().otherModel().item(), "Binding");
  EXPECT_EQ(sheet->controller().model().otherModel().unitCost(), "0.500");
  EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(OtherCostAddWindow, AnAlertTextIsLookedUpButNeverUsedAsAFormat) {
  CMUnitCostSettingOtherAddWindowController sheet(facade, alerts, config,
                                                  CMUnitCostSettingOtherViewModel::createOtherModel(), 0);
  // The first and third texts are keys and are replaced by their messages. The second is no key
  // and is shown as it is. The %d in the third stays, because showAlert puts no number in; the
  // warning behind OK does fill in its 4.
  for (const char* text : {"ID_CHECK_NECESSARY_ERR", "100% of %s and %d %@", "IDS_MSG_CM050"}) sheet.showAlert(text);
  EXPECT_EQ(alerts.shown.join('|').toStdString(),
            "CMAlert: Enter every value.|CMAlert: 100% of %s and %d %@|"
            "CMAlert: Digits from decimal place %d on are dropped.");
}

}  // namespace
}  // namespace zarvet::test
