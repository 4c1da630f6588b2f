/*
 * Builds the About panel's name and text from localized strings, putting ZARVET_VERSION where the
 * version label has %@.
 */
#include "CMAboutPanel.h"

#include "CMLocalizedString.h"

QString CMAboutPanelName() { return CMLocalizedString("IDC_APP_NAME_LABEL"); }

QString CMAboutPanelText() {
  return CMAboutPanelName() + QLatin1Char('\n') +
         CMLocalizedString("IDC_APP_VERSION_LABEL").replace(QLatin1String("%@"), QStringLiteral(ZARVET_VERSION));
}
