#include "FileDialogsAdapter.h"

#include <QFileDialog>

QString FileDialogsAdapter::openFileName(const QString& title, const QString& directory, const QString& filter) {
  return QFileDialog::getOpenFileName(m_parent, title, directory, filter);
}
QString FileDialogsAdapter::saveFileName(const QString& title, const QString& suggested, const QString& filter) {
  return QFileDialog::getSaveFileName(m_parent, title, suggested, filter);
}
QString FileDialogsAdapter::existingDirectory(const QString& title, const QString& directory) {
  return QFileDialog::getExistingDirectory(m_parent, title, directory);
}
