/*
 * Builds the panel's filter from the type and completes the suffix of the chosen path.
 */
#include "CMSavePanel.h"

#include "IFileDialogs.h"

QString CMSavePanelFilter(const QString& type) { return QStringLiteral("%1 (*.%2)").arg(type.toUpper(), type); }

QString CMSaveFileNameOfType(IFileDialogs& dialogs, const QString& title, const QString& suggested,
                             const QString& type) {
  const QString path = dialogs.saveFileName(title, suggested, CMSavePanelFilter(type));
  if (path.isEmpty()) return path;
  const QString suffix = QLatin1Char('.') + type;
  // Case is ignored, so "costs.CSV" is kept and does not become "costs.CSV.csv".
  return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}
