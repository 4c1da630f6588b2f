/*
 * Forwards configuration calls to a CMConfigManagerWrapper and hands the results back unchanged.
 * Each call goes through Wrapper(), which picks the object given to the constructor or, when that
 * is null, the shared one. The choice is made anew at each call. Nothing here keeps a copy, checks
 * a value or takes a lock, so ranges, storage and threading are the wrapper's concern.
 */
#include "ConfigAdapter.h"

#include "CMConfigManagerWrapper.h"

// Null is a valid argument. The shared wrapper is then first asked for when a method needs it, not
// while the adapter is being built.
ConfigAdapter::ConfigAdapter(CMConfigManagerWrapper* wrapper) : m_wrapper(wrapper) {}

// Gives a mutable reference even from a const method, so getters and setters share this one path;
// a const adapter does not make the wrapper const.
CMConfigManagerWrapper& ConfigAdapter::Wrapper() const {
  return m_wrapper ? *m_wrapper : *CMConfigManagerWrapper::sharedConfigManagerWrap();
}

void ConfigAdapter::initializeViewSetting() { Wrapper().initializeViewSetting(); }
int ConfigAdapter::getJobCostCount() const { return Wrapper().getJobCostCount(); }
void ConfigAdapter::setJobCostCount(int count) { Wrapper().setJobCostCount(count); }
QString ConfigAdapter::getAggregationPeriodString() const { return Wrapper().getAggregationPeriodString(); }
// The period is set by index but read as text; the mapping between the two is left to the wrapper.
void ConfigAdapter::setAggregationPeriodIndex(int index) { Wrapper().setAggregationPeriodIndex(index); }
int ConfigAdapter::getAggregationStartIndex() const { return Wrapper().getAggregationStartIndex(); }
void ConfigAdapter::setAggregationStartIndex(int index) { Wrapper().setAggregationStartIndex(index); }
int ConfigAdapter::getJobCostColumnCount() const { return Wrapper().getJobCostColumnCount(); }
QString ConfigAdapter::getDateString() const { return Wrapper().getDateString(); }
void ConfigAdapter::setDateString(const QString& text) { Wrapper().setDateString(text); }
QString ConfigAdapter::getCurrencyString() const { return Wrapper().getCurrencyString(); }
void ConfigAdapter::setCurrencyString(const QString& text) { Wrapper().setCurrencyString(text); }
QString ConfigAdapter::getSeparatorString() const { return Wrapper().getSeparatorString(); }
void ConfigAdapter::setSeparatorString(const QString& text) { Wrapper().setSeparatorString(text); }
QString ConfigAdapter::getDecimalpointMarkString() const { return Wrapper().getDecimalpointMarkString(); }
void ConfigAdapter::setDecimalpointMarkString(const QString& text) { Wrapper().setDecimalpointMarkString(text); }
QString ConfigAdapter::getPaperWidthString() const { return Wrapper().getPaperWidthString(); }
void ConfigAdapter::setPaperWidthString(const QString& text) { Wrapper().setPaperWidthString(text); }
QString ConfigAdapter::getPaperLengthString() const { return Wrapper().getPaperLengthString(); }
void ConfigAdapter::setPaperLengthString(const QString& text) { Wrapper().setPaperLengthString(text); }
QString ConfigAdapter::getAreaString() const { return Wrapper().getAreaString(); }
void ConfigAdapter::setAreaString(const QString& text) { Wrapper().setAreaString(text); }
bool ConfigAdapter::getJobLogErrorNotify() const { return Wrapper().getJobLogErrorNotify(); }
// The flag goes on as it is, not reduced to 0 or 1 here, while the getter answers with a bool.
void ConfigAdapter::setJobLogErrorNotify(unsigned char flag) { Wrapper().setJobLogErrorNotify(flag); }
int ConfigAdapter::joblogErrorCheckInterval() const { return Wrapper().joblogErrorCheckInterval(); }
// The int result is returned as it is and nothing is logged here, so it is up to the caller to act
// on it.
int ConfigAdapter::importPath(const QString& path) { return Wrapper().importPath(path); }
int ConfigAdapter::exportPath(const QString& path) { return Wrapper().exportPath(path); }
QString ConfigAdapter::getDateLocalizeString() const { return Wrapper().getDateLocalizeString(); }
QString ConfigAdapter::getSeparatorLocalizeString() const { return Wrapper().getSeparatorLocalizeString(); }
QString ConfigAdapter::getDecimalpointMarkLocalizeString() const { return Wrapper().getDecimalpointMarkLocalizeString(); }
// Width and length texts depend on a usage, which is passed on unchecked; the area text takes
// none.
QString ConfigAdapter::getPaperWidthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const { return Wrapper().getPaperWidthLocalizeString(usage); }
QString ConfigAdapter::getPaperLengthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const { return Wrapper().getPaperLengthLocalizeString(usage); }
QString ConfigAdapter::getAreaLocalizeString() const { return Wrapper().getAreaLocalizeString(); }
QString ConfigAdapter::getLanguage() const { return Wrapper().getLanguage(); }
// Both maps are keyed by int and go on together; whether their keys match is not checked here.
void ConfigAdapter::setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes, const QMap<int, QString>& names) { Wrapper().setSupportedLanguagesWithCodeList(codes, names); }
QMap<int, QString> ConfigAdapter::supportedLanguageInfo() const { return Wrapper().supportedLanguageInfo(); }
int ConfigAdapter::currentLanguageID() const { return Wrapper().currentLanguageID(); }
// The list is returned by value: adding or removing entries changes nothing in the wrapper until
// the list is given to setJobCost.
QList<CMCategorysData> ConfigAdapter::getJobCost() const { return Wrapper().getJobCost(); }
void ConfigAdapter::setJobCost(const QList<CMCategorysData>& columns) { Wrapper().setJobCost(columns); }
bool ConfigAdapter::isModifyCategory(const QList<CMCategorysData>& columns) const { return Wrapper().isModifyCategory(columns); }
