/*
 * Turns posts from different threads into one signal emitted on the notifier's own thread.
 */
#include "CMNotifier.h"

#include <QThread>

CMNotifier* CMNotifier::shared() {
  static CMNotifier* notifier = new CMNotifier;  // lives as long as the process
  return notifier;
}

void CMNotifier::post(const QString& name, const QVariantMap& info) {
  if (QThread::currentThread() == thread()) {
    emit notified(name, info);
    return;
  }
  // Captured by value, as the caller's texts may be gone by then.
  QMetaObject::invokeMethod(this, [this, name, info] { emit notified(name, info); }, Qt::QueuedConnection);
}
