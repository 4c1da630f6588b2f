// IFileDialogs over Qt's file dialogs.
#pragma once

#include "IFileDialogs.h"

class QWidget;

class FileDialogsAdapter final : public IFileDialogs {
 public:
  // The dialogs are modal to `parent` (null: to the application).
  explicit FileDialogsAdapter(QWidget* parent = nullptr) : m_parent(parent) {}

  QString openFileName(const QString& title, const QString& directory, const QString& filter) override;
  QString saveFileName(const QString& title, const QString& suggested, const QString& filter) override;
  QString existingDirectory(const QString& title, const QString& directory) override;

 private:
  QWidget* m_parent;
};
