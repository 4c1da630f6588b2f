// The machine identity the stored-password key derives from.
#include <fstream>
#include <mutex>
#include <string>

#include "MacUtility.h"

namespace {

constexpr const char* kMachineIdPath = "/etc/machine-id";
constexpr const char* kFallbackSeedSetting = "password-fallback-seed";
// Stored passwords written with the fallback key depend on this value: change it only together
// with every stored password.
constexpr const char* kDefaultFallbackSeed = "Qx7vR";

std::mutex g_pathMutex;
std::string g_machineIdPath;

bool ReadFirstLine(const std::string& path, std::string* out) {
  std::ifstream in(path);
  if (!in || !std::getline(in, *out)) return false;
  if (!out->empty() && out->back() == '\r') out->pop_back();
  return true;
}

}  // namespace

bool GetPlatformSerialNumber(std::string* out) {
  if (!out) return false;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    path = g_machineIdPath.empty() ? kMachineIdPath : g_machineIdPath;
  }
  std::string id;
  if (!ReadFirstLine(path, &id) || id.empty()) return false;
  *out = id;
  return true;
}

std::string GetPasswordFallbackSeed() {
  std::string container;
  std::string seed;
  if (GetApplicationDataGroupContainerPath(&container) &&
      ReadFirstLine(container + "/" + kFallbackSeedSetting, &seed) && !seed.empty())
    return seed;
  return kDefaultFallbackSeed;
}

void SetMachineIdPathForTesting(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  g_machineIdPath = path;
}
