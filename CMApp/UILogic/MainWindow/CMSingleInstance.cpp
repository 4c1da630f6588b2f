#include "CMSingleInstance.h"

#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

#include <string>

#include "MacUtility.h"

namespace {

// The folder of the suite's lock files, private to the user.
QString LockFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime.startsWith('/')) {
    folder = runtime.toStdString() + "/zarvet-locks";
  } else if (std::string base; GetTempPath(&base)) {
    folder = base + "/zarvet-locks-" + std::to_string(getuid());
  }
  if (folder.empty() || !CreatePrivateFolder(folder)) return {};
  return QString::fromStdString(folder);
}

}  // namespace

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
  const QString folder = LockFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + m_name + QStringLiteral(".sock");
}

bool CMSingleInstance::start() {
  const QString path = socketPath();
  if (m_lock.Lock(m_name.toUtf8().constData(), 0) == CNamedLock::kLocked) {
    if (path.isEmpty()) return true;
    // A copy killed while it held the lock left its socket behind.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(path);
    return true;
  }
  QLocalSocket socket;
  socket.connectToServer(path);
  if (socket.waitForConnected(1000)) {
    socket.write("activate\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
  }
  return false;
}
