// Texts as a user reads them in the shipped English table: the About panel, the questions filled
// with the name of what was changed, and labels of one field in two windows.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>

#include "CMApplicationWindows.h"
#include "CMLocalizedString.h"
#include "CheckedFormat.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

TEST(ReadableTexts, AboutShowsTheApplicationsNameAndVersion) {
  QWidget mainWindow;
  CMApplicationWindows windows;
  windows.setMainWindow(&mainWindow);
  ASSERT_TRUE(windows.openWindow("About"));
  auto* about = mainWindow.findChild<QMessageBox*>("AboutPanel");
  ASSERT_NE(about, nullptr);
  const QString name = CMLocalizedString("IDS_APP_NAME");
  EXPECT_EQ(about->windowTitle(), name);
  const QStringList lines = about->text().split('\n');
  ASSERT_EQ(lines.size(), 2) << about->text().toStdString();
  EXPECT_EQ(lines[0], name);
  EXPECT_TRUE(QRegularExpression("^Version [0-9]+\\.[0-9]+\\.[0-9]+$").match(lines[1]).hasMatch())
      << lines[1].toStdString();
  GrabWidget(about, "AboutPanel");
  about->done(0);
}

// The question before an export names what was changed; the name brings its own article.
TEST(ReadableTexts, SaveFirstQuestionsReadAsOneSentenceWithoutADoubledArticle) {
  for (const char* changed : {"ID_CONFIG_TITLE", "IDS_CM213", "IDS_CM212"}) {
    const QString question = QString::fromStdString(
        FormatOrLog(CMLocalizedString("IDS_MSG_CM052").toStdString(), {CMLocalizedString(changed).toStdString()}, ""));
    const QRegularExpression doubled("\\b(the|a|an) (the|a|an)\\b", QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(question.contains(doubled))
        << changed << ": " << question.toStdString();
    EXPECT_FALSE(question.contains('%')) << changed << ": " << question.toStdString();
    EXPECT_TRUE(question.front().isUpper()) << changed << ": " << question.toStdString();
  }
}

// One field, one name: the job properties label what the main table's column titles.
TEST(ReadableTexts, AJobPropertyLabelNamesItsFieldAsTheMainTableDoes) {
  const struct {
    const char *property, *column, *field;
  } cases[] = {
      {"IDS_CM056", "IDS_CM008", "job_name"},
      {"IDS_CM057", "IDS_CM006", "PrinterName"},
      {"IDS_CM061", "IDS_CM018", "job_time_at_completed"},
  };
  for (const auto& c : cases) EXPECT_EQ(CMLocalizedString(c.property), CMLocalizedString(c.column)) << c.field;
}

}  // namespace
}  // namespace zarvet::test
