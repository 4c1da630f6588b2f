#include "FileDialogsAdapter.h"

#include <QFileDialog>
#include <QRegularExpression>

QString FileDialogsAdapter::openFileName(const QString& title, const QString& directory, const QString& filter) {
  return QFileDialog::getOpenFileName(m_parent, title, directory, filter);
}
QString FileDialogsAdapter::saveFileName(const QString& title, const QString& suggested, const QString& filter) {
  QFileDialog dialog(m_parent, title, suggested, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A filter of one file type gives a name typed without its suffix that suffix before the panel
  // asks whether to replace an existing file.
  const QRegularExpressionMatch one = QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)\\)$")).match(filter);
  if (one.hasMatch()) dialog.setDefaultSuffix(one.captured(1));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}
QString FileDialogsAdapter::existingDirectory(const QString& title, const QString& directory) {
  return QFileDialog::getExistingDirectory(m_parent, title, directory);
}
