/*
 * Creates a named window's dialog, wires its finished(int) to a relay and starts it through
 * open(). Both members are found by name in the dialog's meta-object, so dialogs need no common
 * base beyond QObject. The relay passes on the finishing code and then schedules the dialog's
 * deletion.
 */
#include "CMWindowFactory.h"

#include <QMetaMethod>

#include "CMWindowLog.h"

namespace {

// Hands a dialog's finished(int) to the after-effect once and lets the dialog go.
class FinishedRelay : public QObject {
  Q_OBJECT
 public:
  // The dialog is the relay's parent, so the relay is destroyed with it.
  FinishedRelay(QObject* dialog, CMWindowFactory::AfterEffect afterEffect)
      : QObject(dialog), m_afterEffect(std::move(afterEffect)) {}

 public slots:
  void finished(int code) {
    if (m_done) return;
    // Set before the after-effect runs, so a finished(int) arriving during it is ignored.
    m_done = true;
    QObject* dialog = parent();
    if (m_afterEffect) m_afterEffect(code);
    // Deletion waits for the event loop because the dialog is still emitting its signal here.
    dialog->deleteLater();
  }

 private:
  CMWindowFactory::AfterEffect m_afterEffect;
  bool m_done = false;
};

}  // namespace

bool CMWindowFactory::openWindow(const QString& name, const QVariant& argument, AfterEffect afterEffect) {
  ++m_opened[name];
  const auto creator = m_creators.constFind(name);
  if (creator == m_creators.constEnd()) return false;
  QObject* dialog = (*creator)(m_mainWindow, argument);
  if (!dialog) return false;
  const QMetaObject* meta = dialog->metaObject();
  const int finished = meta->indexOfSignal("finished(int)");
  const int open = meta->indexOfMethod("open()");
  if (finished < 0 || open < 0) {
    CMWindowLog::error(QStringLiteral("window %1 has no finished(int) or open()").arg(name));
    delete dialog;
    return false;
  }
  auto* relay = new FinishedRelay(dialog, std::move(afterEffect));
  QObject::connect(dialog, meta->method(finished), relay,
                   relay->metaObject()->method(relay->metaObject()->indexOfSlot("finished(int)")));
  // Connected before this call, so a dialog that finishes inside open() is still heard.
  meta->method(open).invoke(dialog, Qt::DirectConnection);
  return true;
}

#include "CMWindowFactory.moc"
