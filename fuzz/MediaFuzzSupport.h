// Set-up shared by the media-file fuzz targets: the parser plug-in placed beside "the media
// plug-in" in a folder of the run folder (no logger there, so failures are not written to a log),
// kept loaded for the whole run, and the scratch file each input is written to.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "admbase.h"

namespace media_fuzz {

inline void PlaceParser() {
  namespace fs = std::filesystem;
  static void* parser = dlopen(XMLPXD_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  if (!parser) __builtin_trap();
  std::string folder = fs::absolute("fuzz-media-plugins-" + std::to_string(getpid())).string();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder + "/molvinxmlpxd.plugin");
  fs::create_symlink(XMLPXD_PLUGIN, folder + "/molvinxmlpxd.plugin/molvinxmlpxd.so");
  admbase::setModulePathForTesting((folder + "/molvinMedia.plugin/molvinMedia.so").c_str());
}

// The input as a file in the run folder, between `head` and `tail`; its path, empty when it
// cannot be written. Inputs framed in a valid document reach the readers beyond the parser.
inline std::string ScratchFile(const uint8_t* data, size_t size, const std::string& head = "",
                               const std::string& tail = "") {
  static const std::string path = "fuzz-media-" + std::to_string(getpid()) + ".xml";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fwrite(head.data(), 1, head.size(), f);
  std::fwrite(data, 1, size, f);
  std::fwrite(tail.data(), 1, tail.size(), f);
  std::fclose(f);
  return path;
}

// The input read as a sequence of tokens: a byte with the high bit set picks a fragment of the
// file's vocabulary, any other byte stands for itself. Mutations then build element structures
// that raw bytes almost never reach.
inline std::string FromTokens(const uint8_t* data, size_t size, std::initializer_list<const char*> vocabulary) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] & 0x80)
      text += *(vocabulary.begin() + (data[i] & 0x7F) % vocabulary.size());
    else
      text += static_cast<char>(data[i]);
  }
  return text;
}

}  // namespace media_fuzz
