/*
 * Decides whether the launch may go on and prepares the user's folder. An empty path, which
 * CMSupportListPath gives when the resources are missing, fails the launch check with the same
 * alert as an unsupported system.
 */
#include "CMAppStartup.h"

#include <QDir>
#include <QStandardPaths>

#include "CMLocalizedString.h"
#include "CMSystemCheck.h"
#include "IAlerts.h"
#include "MacUtility.h"

bool CMCheckLaunchSystem(const std::string& supportListPath, IAlerts& alerts) {
  if (!supportListPath.empty() && CMCheckOperatingSystemVersion(supportListPath)) return true;
  alerts.CMCriticalAlert(CMLocalizedString("IDS_MSG_CM069"));
  return false;
}

std::string CMSupportListPath() {
  std::string resources;
  if (!GetResourcesPath(&resources) || resources.empty()) return {};
  return resources + "/Support.plist";
}

void CMCopySystemSettings() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Without a base the path below would start at the root directory.
  if (base.isEmpty()) return;
  QDir().mkpath(base + QStringLiteral("/Quorix/Pellgrove"));
}
