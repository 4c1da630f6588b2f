/*
 * Lets the named lock decide which copy is the first and uses the local socket only to carry the
 * request to come to the front. start() either listens, and later emits activateRequested() for
 * each such message, or sends the message itself.
 */
#include "CMSingleInstance.h"

#include <QDir>
#include <QLocalSocket>

#include <string>

#include "PlatformIpc.h"

CMSingleInstance::CMSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name), m_server(this) {
  connect(&m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = m_server.nextPendingConnection()) {
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().startsWith("activate")) emit activateRequested();
        peer->disconnectFromServer();
      });
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
}

QString CMSingleInstance::socketPath() const {
  std::string folder;
  if (!GetLockFolder(&folder)) return {};
  return QString::fromStdString(folder) + QLatin1Char('/') + m_name + QStringLiteral(".sock");
}

bool CMSingleInstance::start() {
  const QString path = socketPath();
  if (m_lock.Lock(m_name.toUtf8().constData(), 0) == CNamedLock::kLocked) {
    // Without a lock folder this copy still counts as the first, but it cannot be reached by later
    // ones.
    if (path.isEmpty()) return true;
    // A copy killed while it held the lock left its socket behind.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(path);
    return true;
  }
  QLocalSocket socket;
  socket.connectToServer(path);
  // Connecting and writing wait up to a second each. The result is false even if the message did
  // not get through.
  if (socket.waitForConnected(1000)) {
    socket.write("activate\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
  }
  return false;
}
