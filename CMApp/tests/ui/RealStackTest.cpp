// The window kit over the real core, its plug-ins and the shipped texts, in a copy of the staged
// suite.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <string>
#include <thread>

#include "ApplicationFixture.h"
#include "CMAlert.h"
#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"
#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMProgressWindow.h"
#include "CMProgressWindowController.h"
#include "CMValueTransformer.h"
#include "FacadeAdapter.h"
#include "MacUtility.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using RealStack = ApplicationFixture;

// The loop runs only where InApplication() holds; elsewhere the test returns after handing over to
// RunInApplication(), so code placed before that line would run on both sides.
TEST_F(RealStack, EveryKeyConstantHasAShippedEnglishText) {
  if (!InApplication()) return RunInApplication();
  for (const char* key : kCMLocalizeKeys) {
    std::string text;
    // The returned length and the filled text are checked separately, and both with EXPECT, so one
    // failing key is named and the remaining keys are still tried.
    EXPECT_NE(LoadResourceString(key, &text), 0u) << key;
    EXPECT_FALSE(text.empty()) << key;
  }
}

TEST_F(RealStack, ThePriceShowsWithTheUsersMarkAndAProgressWorkerOfTheFacadeEndsNormally) {
  if (!InApplication()) return RunInApplication({{"LANG", "en_US.UTF-8"}});
  FacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  // The mark is written through the configuration wrapper and read back through the facade, so
  // both must reach the same setting. The price below depends on it: 1.005 becomes "1.005" under
  // Price, and DecimalSeparator then turns that into "1,005".
  CMConfigManagerWrapper::sharedConfigManagerWrap()->setDecimalpointMarkString(",");
  ASSERT_EQ(facade.DecimalMark(), ",");
  CMRegisterValueTransformers();
  const QVariant price = CMValueTransformer::valueTransformerForName("Price")->transformedValue(1.005);
  EXPECT_EQ(CMValueTransformer::valueTransformerForName("DecimalSeparator")->transformedValue(price).toString(),
            "1,005");

  CMProgressWindowController controller(CMLocalizedString("IDS_APP_NAME"), false);
  CMProgressWindow window(&controller);
  // The session begins before the worker thread exists, so the worker's stopModal() cannot come
  // ahead of it, however quickly the job count returns.
  const auto session = controller.beginModalSession();
  // Starts below any count, so the check for at least 0 fails if the worker never stored a result.
  // It is read only after join().
  std::atomic<int> jobs{-1};
  std::thread worker([&] {
    jobs = facade.jobLogCount();
    controller.updateProgressValueMax();
    controller.stopModal();
  });
  QString description;
  // The window has to be described while it is up, hence a timer and not a direct call. Passing
  // the window as context drops the call if the window is destroyed first.
  QTimer::singleShot(100, &window, [&] { description = GrabWidget(&window, "CMProgressWindow"); });
  EXPECT_EQ(controller.runAndEndModalSession(session), CMProgressWindowController::kStop);
  worker.join();
  EXPECT_GE(jobs.load(), 0);
  EXPECT_EQ(window.objectName(), "CMProgressWindow");
  EXPECT_EQ(window.windowTitle(), CMLocalizedString(CMAppDialogCaptionKey));
  // A key without a text comes back as the key itself, so the equality above would also hold for a
  // missing text; this inequality rules that out.
  EXPECT_NE(window.windowTitle(), CMAppDialogCaptionKey);
  const auto* cancel = window.findChild<QPushButton*>("cancelButton");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), CMLocalizedString(CMProgressWindowCancelKey));
  EXPECT_NE(cancel->text(), CMProgressWindowCancelKey);
  EXPECT_NE(description.indexOf("CMProgressWindow CMProgressWindow \"" + window.windowTitle() + "\""), -1)
      << description.toStdString();
  EXPECT_NE(description.indexOf("cancelButton QPushButton \"" + cancel->text() + "\""), -1)
      << description.toStdString();
  EXPECT_EQ(description.indexOf("no picture"), -1) << description.toStdString();

  QString alert;
  // CMAlertYesNo returns only after an answer, so the answer is queued beforehand: once the
  // alert's event loop runs, the timer finds the active box, describes it and clicks the second
  // button, which gives 1001.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    alert = GrabWidget(box, "CMAlert");
    box->findChild<QPushButton*>("secondButton")->click();
  });
  EXPECT_EQ(CMAlertYesNo("Delete the printer?"), 1001);
  EXPECT_NE(alert.indexOf("firstButton QPushButton \"" + CMLocalizedString(CMYesKey) + "\""), -1)
      << alert.toStdString();
  EXPECT_NE(alert.indexOf("secondButton QPushButton \"" + CMLocalizedString(CMNoKey) + "\""), -1)
      << alert.toStdString();
}

TEST_F(RealStack, TheCopysTransportReachesTheSimulatedPrinter) {
  if (!InApplication()) {
    // The simulated printer has to be set up before RunInApplication() is called; the part below
    // then asks for a device at the same loopback address.
    SimPrinterConfig printer;
    printer.address = "127.0.0.2";
    printer.jobs = 0;
    SimConfig config;
    config.printers = {printer};
    UsePrinters(config);
    return RunInApplication();
  }
  FacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  CMCostCalculateManager* manager = CMCostCalculateManager::sharedCostCalculateManager();
  manager->checkNecessaryFile();
  QString mac, services;
  // Both results start at 99, so the 0 expected below can only have been written by getDeviceInfo.
  unsigned macResult = 99, servicesResult = 99;
  manager->getDeviceInfo(1, "127.0.0.2", &mac, &services, 0, 0, &macResult, &servicesResult);
  EXPECT_EQ(macResult, 0u);
  EXPECT_EQ(mac, "00:1B:A9:00:00:01");
}

}  // namespace
}  // namespace zarvet::test
