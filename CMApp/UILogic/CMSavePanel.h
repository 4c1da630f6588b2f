// A save panel limited to one file type, as the windows that write CSV files ask for one.
#pragma once

#include <QString>

class IFileDialogs;

// The panel's filter for files of `type` ("csv" gives "CSV (*.csv)").
QString CMSavePanelFilter(const QString& type);
// Asks `dialogs` for a file of `type`; a name typed without ".<type>" gets it, any other suffix
// is kept before it ("costs" and "costs.txt" become "costs.csv" and "costs.txt.csv"). Empty
// when the user cancelled.
QString CMSaveFileNameOfType(IFileDialogs& dialogs, const QString& title, const QString& suggested,
                             const QString& type);
