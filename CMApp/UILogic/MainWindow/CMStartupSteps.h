// The normal start's calls on the shared configuration wrapper and facade; the system log is
// syslog's.
#pragma once

#include "IStartupSteps.h"

// Declarations are enough here, because the class holds only pointers; the full types are needed
// in the source file alone.
class CMConfigManagerWrapper;
class CMCostCalculateManager;

class CMStartupSteps final : public IStartupSteps {
 public:
  void sharedConfigManagerWrap() override;
  void sharedCostCalculateManager() override;
  bool isCriticalError() override;
  void checkNecessaryFile() override;
  void initializeViewSetting() override;
  void createJoblogFolderIfNotExists() override;
  void supportedLanguagesWithCodeList(QMap<int, QString>& codes, QMap<int, QString>& names) override;
  void setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes, const QMap<int, QString>& names) override;
  int currentLanguageID() override;
  void setCurrentLanguageID(int id) override;
  void writeSystemLog(const char* text) override;

 private:
  // Both pointers stay null until their shared...() step has run. They refer to shared objects,
  // which this class uses but does not delete.
  CMConfigManagerWrapper* m_configuration = nullptr;
  CMCostCalculateManager* m_facade = nullptr;
};
