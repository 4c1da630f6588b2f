// Stand-ins for the openers' tests: a window that finishes when the test says, and the main
// window's facade with the openers' calls.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

#include "CMWindowFactory.h"
#include "FakeMainFacade.h"

namespace zarvet::test {

// A window that finishes when the test emits finished (defined beside its test, for moc).
class FakeDialog;
QObject* NewFakeDialog(const QVariant& argument, QPointer<QObject>* last);

// Attaches `name` as a window the test finishes; `last` is the window most recently opened.
struct FakeWindows {
  explicit FakeWindows(CMWindowFactory& factory, const QStringList& names) {
    for (const QString& name : names)
      factory.attachWindow(name, [this](QObject*, const QVariant& argument) {
        QObject* dialog = NewFakeDialog(argument, &last);
        made.push_back(dialog);
        return dialog;
      });
  }
  // Windows the test left open go with it (a finished one is gone already).
  ~FakeWindows() {
    for (const QPointer<QObject>& dialog : made) delete dialog.data();
  }
  FakeWindows(const FakeWindows&) = delete;
  FakeWindows& operator=(const FakeWindows&) = delete;
  QPointer<QObject> last;
  std::vector<QPointer<QObject>> made;
};

class OpenerFacade : public FakeMainFacade {
 public:
  QString periodText = "1";
  int startIndex = 0;
  QStringList printerIds{"P1"};
  bool exportResult = true;
  QStringList exported;

  QString getAggregationPeriodString() const override { return periodText; }
  int getAggregationStartIndex() const override { return startIndex; }
  void updateJobLogFilter() override { log("updateJobLogFilter"); }
  QStringList currentPrinterIdList() const override { return printerIds; }
  bool exportJobCostInformaion(const QString& path, const std::set<int>& rows) override {
    exported << path + ":" + QString::number(rows.size());
    return exportResult;
  }
};

}  // namespace zarvet::test
