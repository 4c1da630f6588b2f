// The nine alerts offscreen: icon, button texts and the answer of each way to end them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

#include "AppTestTree.h"
#include "CMAlert.h"

namespace zarvet::test {
namespace {

enum class Action { First, Second, Escape, Close };

// The defaults matter: if no box was found, the icon stays NoIcon and the texts stay empty, so the
// comparisons fail instead of passing unnoticed.
struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::string title, text, first, second;
};

// Runs `alert` and answers the box it shows with `action`; what the box showed in *seen.
long Answer(const std::function<long()>& alert, Action action, Seen* seen) {
  // Scheduled before the alert is called, because the alert does not return until it is answered.
  // The zero timer fires in the box's own event loop, and Answer returns only after that, so seen
  // is still valid in the callback.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen->icon = box->icon();
    seen->title = box->windowTitle().toStdString();
    seen->text = box->text().toStdString();
    auto* first = box->findChild<QPushButton*>("firstButton");
    auto* second = box->findChild<QPushButton*>("secondButton");
    // A button that does not exist is recorded as an empty text, which is how the one-button
    // alerts are told apart. Everything is read before the action, since that ends the box.
    seen->first = first ? first->text().toStdString() : "";
    seen->second = second ? second->text().toStdString() : "";
    switch (action) {
      case Action::First: first->click(); break;
      case Action::Second:
        // A one-button box has nothing to press here, so it is closed instead and must answer
        // 1000.
        if (second) second->click();
        else box->close();
        break;
      case Action::Escape: {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the box, so the key arrives without the box having the keyboard focus.
        QApplication::sendEvent(box, &escape);
        break;
      }
      case Action::Close: box->close(); break;
    }
  });
  return alert();
}

class Alerts : public AppTree {
 protected:
  // The base class has to build the tree first, since the table is read from it. The new entries
  // are appended to the existing text, and they supply the captions and the title that the test
  // compares.
  void SetUp() override {
    AppTree::SetUp();
    const std::string table = contents_ + "/Resources/en.lproj/Localizable.strings";
    WriteFile(table, ReadFile(table) +
                         "\"IDS_BUTTON_OK_M\" = \"OK\";\n\"IDS_BUTTON_CANCEL_M\" = \"Cancel\";\n"
                         "\"IDS_BUTTON_YES_M\" = \"Yes\";\n\"IDS_BUTTON_NO_M\" = \"No\";\n"
                         "\"IDD_CMAPP_DIALOG_CAPTION\" = \"Cost manager\";\n");
  }
};

TEST_F(Alerts, EachShowsItsStyleAndButtonsAndAnswersByTheButtonPressed) {
  const struct {
    const char* name;
    long (*alert)(const QString&);
    QMessageBox::Icon icon;
    const char *first, *second;
  } alerts[] = {
      {"CMAlert", CMAlert, QMessageBox::Warning, "OK", ""},
      {"CMAlertOkCancel", CMAlertOkCancel, QMessageBox::Warning, "OK", "Cancel"},
      {"CMAlertYesNo", CMAlertYesNo, QMessageBox::Warning, "Yes", "No"},
      {"CMInformationalAlert", CMInformationalAlert, QMessageBox::Information, "OK", ""},
      {"CMInformationalAlertOkCancel", CMInformationalAlertOkCancel, QMessageBox::Information, "OK", "Cancel"},
      {"CMInformationalAlertYesNo", CMInformationalAlertYesNo, QMessageBox::Information, "Yes", "No"},
      {"CMCriticalAlert", CMCriticalAlert, QMessageBox::Critical, "OK", ""},
      {"CMCriticalAlertOkCancel", CMCriticalAlertOkCancel, QMessageBox::Critical, "OK", "Cancel"},
      {"CMCriticalAlertYesNo", CMCriticalAlertYesNo, QMessageBox::Critical, "Yes", "No"},
  };
  for (const auto& a : alerts) {
    const bool two = *a.second != '\0';
    // With two buttons, Escape and closing count as the second button: CMAlertYesNo gives 1000 for
    // Yes and 1001 for the other three actions. With one button all four give 1000.
    const struct {
      Action action;
      long answer;
    } answers[] = {
        {Action::First, 1000},
        {Action::Second, two ? 1001L : 1000L},
        {Action::Escape, two ? 1001L : 1000L},
        {Action::Close, two ? 1001L : 1000L},
    };
    for (const auto& answer : answers) {
      // A fresh record for each run keeps the values of an earlier box from hiding one that never
      // appeared.
      Seen seen;
      const long code = Answer([&] { return a.alert("Delete the printer?"); }, answer.action, &seen);
      EXPECT_EQ(code, answer.answer) << a.name << " action " << static_cast<int>(answer.action);
      EXPECT_EQ(seen.icon, a.icon) << a.name;
      EXPECT_EQ(seen.title, "Cost manager") << a.name;
      EXPECT_EQ(seen.text, "Delete the printer?") << a.name;
      EXPECT_EQ(seen.first, a.first) << a.name;
      EXPECT_EQ(seen.second, a.second) << a.name;
    }
  }
}

}  // namespace
}  // namespace zarvet::test
