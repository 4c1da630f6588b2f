// The application-wide notifier across threads, and the two text widgets' layout.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <thread>

#include "CMNotifier.h"
#include "CMTextField.h"
#include "CMTextFieldCell.h"

namespace zarvet::test {
namespace {

// Runs posts from a worker and from the main thread through the shared notifier, then checks the
// text widgets' alignment and height. A worker's post waits for the main event loop, while one
// made on the main thread reaches its receiver at once.
TEST(Notifier, PostsFromAWorkerArriveOnTheMainThreadInOrder) {
  CMNotifier* notifier = CMNotifier::shared();
  QStringList names;
  bool onMainThread = true;
  const auto c = QObject::connect(notifier, &CMNotifier::notified, [&](const QString& name, const QVariantMap& info) {
    names << name + "=" + info.value("n").toString();
    onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
  });
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) notifier->post("JobLogUpdated", {{"n", i}});
  });
  worker.join();
  EXPECT_TRUE(names.isEmpty()) << "a worker's post ran its receivers on the worker";
  // Delivers the three waiting posts before the direct one, which gives the order 0, 1, 2, 9.
  QCoreApplication::processEvents();
  notifier->post("PrinterListChanged", {{"n", 9}});
  // The notifier outlives this test and the receiver refers to locals, so the connection must go
  // first.
  QObject::disconnect(c);
  EXPECT_EQ(names, QStringList({"JobLogUpdated=0", "JobLogUpdated=1", "JobLogUpdated=2", "PrinterListChanged=9"}));
  EXPECT_TRUE(onMainThread);
}

TEST(TextWidgets, ACentredCellSitsInTheMiddleAndAWrappingFieldGrowsWithItsText) {
  CMTextFieldCell cell;
  EXPECT_TRUE(cell.verticallyCentered());
  EXPECT_TRUE(cell.alignment() & Qt::AlignVCenter);
  cell.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cell.setVerticallyCentered(false);
  // Turning centring off replaces the vertical part and leaves the right alignment as it was.
  EXPECT_EQ(cell.alignment(), Qt::AlignRight | Qt::AlignTop);

  CMTextField field;
  field.setText("Short");
  const int oneLine = field.heightForWidth(120);
  field.setText("A much longer explanation that cannot fit on one line of a narrow window at all");
  EXPECT_TRUE(field.wordWrap());
  EXPECT_GT(field.heightForWidth(120), oneLine);
}

}  // namespace
}  // namespace zarvet::test
