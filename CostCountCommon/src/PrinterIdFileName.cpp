/*
 * Turns a printer id into a plain file name by dropping colons, so "AA:BB" becomes "AABB", and
 * refuses unusable names.
 */
#include "PrinterIdFileName.h"

bool PrinterIdToFileName(const std::string& printerId, std::string* fileName) {
  std::string name;
  for (char c : printerId) {
    if (c == ':') continue;
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
    name.push_back(c);
  }
  // Tested after the colons are gone, since ".:." becomes "..".
  if (name.empty() || name == "." || name == "..") return false;
  if (fileName) *fileName = name;
  return true;
}
