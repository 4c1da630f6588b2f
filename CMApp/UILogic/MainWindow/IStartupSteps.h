// The calls of the application's normal start, so that their order and the load-failure path can
// be followed without the core: the configuration wrapper's and the facade's members of the same
// names, and the system log.
#pragma once

#include <QMap>
#include <QString>

class IStartupSteps {
 public:
  virtual ~IStartupSteps() = default;
  // The configuration wrapper's first use: the core and its sub-plug-ins are loaded.
  virtual void sharedConfigManagerWrap() = 0;
  virtual void sharedCostCalculateManager() = 0;
  virtual bool isCriticalError() = 0;
  virtual void checkNecessaryFile() = 0;
  virtual void initializeViewSetting() = 0;
  virtual void createJoblogFolderIfNotExists() = 0;
  virtual void supportedLanguagesWithCodeList(QMap<int, QString>& codes, QMap<int, QString>& names) = 0;
  virtual void setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes, const QMap<int, QString>& names) = 0;
  virtual int currentLanguageID() = 0;
  virtual void setCurrentLanguageID(int id) = 0;
  virtual void writeSystemLog(const char* text) = 0;
};
