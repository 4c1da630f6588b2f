/*
 * Routes a device command to the function that answers its service and reads the device's settings
 * from key and value texts. SimDeviceAnswer uses an empty body as the sign that nothing answered.
 * LoadSimDeviceSetting fills the SimDeviceConfig that those answer functions later read.
 */
#include "SimDeviceServices.h"

#include "SimXml.h"

// Defined in PrintService.cpp. The signature is repeated by hand, so a change there has to be made
// here too or the program won't link.
std::string SimPrintAnswer(const SimDeviceConfig& config, const std::string& model, const std::string& status,
                           const std::string& operation);
std::string SimCounterAnswer(const SimDeviceConfig& config);
std::string SimMaintenanceAnswer(const SimDeviceConfig& config, const _tagCmdSpec& command);

// Every branch assigns or clears *body, so text from an earlier call doesn't survive.
bool SimDeviceAnswer(const SimDeviceConfig& config, const std::string& model, const std::string& status,
                     const _tagCmdSpec& command, std::string* body) {
  const std::string service = command.service, operation = command.operation;
  if (service == "print") *body = SimPrintAnswer(config, model, status, operation);
  else if (service == "counter" && operation == "GetStatus") *body = SimCounterAnswer(config);
  else if (service == "device" && operation == "GetCapability") *body = simxml::Ok() + simxml::Element("zeph:model", model);
  else if (service == "maintenance") *body = SimMaintenanceAnswer(config, command);
  else body->clear();
  return !body->empty();
}

// Returns whether the key is known. *ok is written just on a bad value, so the caller must set it
// to true first.
bool LoadSimDeviceSetting(const std::string& key, const std::string& value, SimDeviceConfig* config, bool* ok) {
  // Anything but "0" switches the flag on, even an empty value.
  auto flag = [&](bool* target) { *target = value != "0"; };
  if (key == "printStatusAbsent") flag(&config->statusAbsent);
  else if (key == "paperSizes") config->paperSizes = value;
  else if (key == "rollWidths") config->rollWidths = value;
  else if (key == "inputBins") config->inputBins = value;
  else if (key == "physicalInputBins") config->physicalInputBins = value;
  else if (key == "mismatchMode") config->mismatchMode = value;
  else if (key == "maintenanceRefusal") config->refusal = value;
  else if (key == "counterInkOnly") flag(&config->counterInkOnly);
  else if (key == "counterBadTotal") flag(&config->badTotal);
  else if (key == "totalSheetsA4") config->totalSheetsA4 = value;
  else if (key == "inks") {
    // Ink colours in tank order; each tank gets a model and an icon of its own.
    config->inks.clear();
    std::string colour;
    // The extra round at i == size closes the last colour as a comma would. "Cyan,Black" gives
    // T700 with icon C and T701 with icon B.
    for (size_t i = 0; i <= value.size(); ++i) {
      if (i < value.size() && value[i] != ',') {
        colour.push_back(value[i]);
        continue;
      }
      // Reached for "C,,K", a trailing comma or an empty value. The tanks read so far stay in the
      // config.
      if (colour.empty()) {
        *ok = false;
        return true;
      }
      const uint32_t n = static_cast<uint32_t>(config->inks.size());
      config->inks.push_back({"T" + std::to_string(700 + n), colour, colour.substr(0, 1), "", 700, 80, n + 1});
      colour.clear();
    }
  } else {
    return false;
  }
  return true;
}
