/*
 * Looks up the unregister sheet's texts by key on each call, keeping no copy. The answer is held
 * by the class's inline methods: executeUnregister sets m_needRemove before it emits
 * closeRequested(1), so the listener can already read it.
 */
#include "CMUnregisterPrinterWindowController.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"

QString CMUnregisterPrinterWindowController::windowTitle() const {
  return CMLocalizedString(CMUnregisterPrinterWindowTitleKey);
}
QString CMUnregisterPrinterWindowController::unregisterPrinterDescription() const {
  return CMLocalizedString(CMUnregisterPrinterWindowDescriptionKey);
}
QString CMUnregisterPrinterWindowController::keepPrinterListButtonTitle() const {
  return CMLocalizedString(CMUnregisterPrinterWindowDontDeleteKey);
}
QString CMUnregisterPrinterWindowController::executeButtonTitle() const {
  return CMLocalizedString(CMUnregisterPrinterWindowExecuteKey);
}
QString CMUnregisterPrinterWindowController::cancelButtonTitle() const {
  return CMLocalizedString(CMUnregisterPrinterWindowCancelKey);
}
