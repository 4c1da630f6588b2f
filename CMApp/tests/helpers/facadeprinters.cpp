// Asks a printer for its device information and tests passwords through the window-side facade,
// as the add-printer and advanced-settings windows do, from the tree it stands in. Arguments: the
// printer's address and a file of stored password forms, one a line; it prints what it got.
#include <cstdio>
#include <fstream>
#include <string>

#include "CMCostCalculateManager.h"
#include "ConfigManager.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  CConfigManager::getInstance();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  if (facade->isCriticalError()) return 1;
  facade->checkNecessaryFile();  // as at launch: the log folders
  QString mac, services;
  unsigned macResult = 99, servicesResult = 99;
  facade->getDeviceInfo(1, argv[1], &mac, &services, 0, 0, &macResult, &servicesResult);
  std::printf("mac=%s\nservices=%s\nmacResult=%u\nservicesResult=%u\n", mac.toUtf8().constData(),
              services.toUtf8().constData(), macResult, servicesResult);
  std::ifstream passwords(argv[2]);
  char type[] = "ipv4";
  for (std::string line; std::getline(passwords, line);) {
    tagPRINTER_CONNECTION_INFO_t connection{argv[1], type, 0, 0};
    std::printf("verdict=%d\n", facade->checkPasswordForPrinter(&connection, QString::fromStdString(line)));
  }
  return 0;
}
