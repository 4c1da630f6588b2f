/*
 * Passes each startup step on to the shared configuration wrapper or the shared facade. The two
 * shared...() steps must run first, as they fetch the pointers that the other steps use without a
 * check; only writeSystemLog() needs neither.
 */
#include "CMStartupSteps.h"

#include <syslog.h>

#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"

void CMStartupSteps::sharedConfigManagerWrap() { m_configuration = CMConfigManagerWrapper::sharedConfigManagerWrap(); }
void CMStartupSteps::sharedCostCalculateManager() { m_facade = CMCostCalculateManager::sharedCostCalculateManager(); }
bool CMStartupSteps::isCriticalError() { return m_facade->isCriticalError(); }
void CMStartupSteps::checkNecessaryFile() { m_facade->checkNecessaryFile(); }
void CMStartupSteps::initializeViewSetting() { m_configuration->initializeViewSetting(); }
void CMStartupSteps::createJoblogFolderIfNotExists() { m_facade->createJoblogFolderIfNotExists(); }
void CMStartupSteps::supportedLanguagesWithCodeList(QMap<int, QString>& codes, QMap<int, QString>& names) {
  m_facade->supportedLanguagesWithCodeList(codes, names);
}
void CMStartupSteps::setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes,
                                                       const QMap<int, QString>& names) {
  m_configuration->setSupportedLanguagesWithCodeList(codes, names);
}
// The language is read from the configuration but set through the facade, so both must have been
// fetched.
int CMStartupSteps::currentLanguageID() { return m_configuration->currentLanguageID(); }
void CMStartupSteps::setCurrentLanguageID(int id) { m_facade->setCurrentLanguageID(id); }
// The text goes in as an argument, so a percent sign in it is not taken for a format.
void CMStartupSteps::writeSystemLog(const char* text) { syslog(LOG_ERR, "%s", text); }
