// One running copy per user: the first copy holds a named lock and listens on a local socket in
// the user's private lock folder; a later copy finds the lock held, sends "activate" to the first
// and should end. A killed holder's lock is released by the kernel and its socket file is
// removed by the next holder.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "CNamedLock.h"

class CMSingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit CMSingleInstance(const QString& name = QStringLiteral("zarvet.app"), QObject* parent = nullptr);

  // True for the first copy; false after telling the running copy to come to the front.
  bool start();
  QString socketPath() const;

 signals:
  // A later copy started.
  void activateRequested();

 private:
  QString m_name;
  CNamedLock m_lock;
  QLocalServer m_server;
};
