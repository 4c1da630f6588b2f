// The application-wide notifier: every notification of the windows is the one signal `notified`
// with its name and details. post() may be called from any thread: on the notifier's (the main)
// thread the receivers run before it returns; from another thread the signal is queued to it.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class CMNotifier : public QObject {
  Q_OBJECT
 public:
  // Made on first use, on the thread that first asks (the main thread in the application).
  static CMNotifier* shared();

  void post(const QString& name, const QVariantMap& info = {});

 signals:
  void notified(const QString& name, const QVariantMap& info);

 private:
  CMNotifier() = default;
};
