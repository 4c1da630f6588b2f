// Choosing files as the windows see it. The application passes FileDialogsAdapter (the platform's
// dialogs); tests answer with a fake. An empty result means the user cancelled.
#pragma once

#include <QString>

class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // `filter` as Qt writes it, e.g. "Settings (*.cfg)"; empty for any file.
  virtual QString openFileName(const QString& title, const QString& directory, const QString& filter) = 0;
  // `suggested` is the proposed file name or path.
  virtual QString saveFileName(const QString& title, const QString& suggested, const QString& filter) = 0;
  virtual QString existingDirectory(const QString& title, const QString& directory) = 0;
};
