// Answers of a printer's media service, parsed as the transport parses them, read by every media
// response filter. The input's tail rides along as the application data of the first answer.
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CMediaApplicationDataFilter.h"
#include "CMediaCalibrationGroupFilter.h"
#include "CMediaCalibrationInfoFilter.h"
#include "CMediaCapMediaInfoFilter.h"
#include "CMediaConversionGroupFilter.h"
#include "CMediaJobCompletionFilter.h"
#include "CMediaJobInfoFilter.h"
#include "CMediaMitFormatVersionFilter.h"
#include "CMediaOperationFormatFilter.h"
#include "CMediaPopHeaderFilter.h"
#include "ZephWire.h"
#include "admbase.h"

namespace {

// Lends parsed answers to the filters (through refer) without handing them to the transport's free.
class Answers : public CResponseFilter {
 public:
  // Points straight into the vector's storage without copying, so the vector must outlive this
  // object and must not grow meanwhile.
  explicit Answers(std::vector<_tagCmdSpec>* specs) {
    m_responses = specs->data();
    m_responseCount = static_cast<uint32_t>(specs->size());
  }
  // This body runs before the base destructor, which therefore finds no answers left to release.
  ~Answers() override {
    m_responses = nullptr;
    m_responseCount = 0;
  }
};

// Gives each query a fresh filter, so nothing carries over from one filter to the next. The
// answers are attached before the query and detached before the filter is destroyed.
template <typename Filter, typename Get>
void Ask(const Answers& answers, Get get) {
  Filter filter;
  filter.refer(&answers);
  get(filter);
  filter.refer(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The POP header filter renders through the transport plug-in, placed beside "the plug-in".
  namespace fs = std::filesystem;
  // The handle is never closed, so the transport stays loaded for the whole run.
  static void* transport = dlopen(TRANSPORT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  if (!transport) __builtin_trap();
  std::string folder = fs::absolute("fuzz-media-filter-" + std::to_string(getpid())).string();
  std::error_code ignored;
  // A folder left by an earlier process with the same id has to go first, because create_symlink
  // throws when the link already exists.
  fs::remove_all(folder, ignored);
  fs::create_directories(folder + "/molvinverudu.plugin");
  fs::create_symlink(TRANSPORT_PLUGIN, folder + "/molvinverudu.plugin/molvinverudu.so");
  // Nothing is created at this path; it only makes the run folder the place where the plug-ins sit
  // side by side.
  admbase::setModulePathForTesting((folder + "/molvinMedia.plugin/molvinMedia.so").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first 0x01 byte divides the input: <a/>, 0x01, xyz gives the XML <a/> and the application
  // data xyz. Without that byte find returns npos, so the whole input is XML and the application
  // data is empty.
  const size_t split = input.find('\x01');
  const std::string xml = input.substr(0, split);
  std::string appData = split == std::string::npos ? std::string() : input.substr(split + 1);
  std::vector<_tagCmdSpec> specs;
  if (!zephwire::Parse(xml.data(), xml.size(), zephwire::kAnswerRoot, nullptr, &specs)) return 0;
  uint8_t* savedData = nullptr;
  uint32_t savedSize = 0;
  if (!specs.empty()) {
    // The parser's own pointer and size are kept, since the lent buffer below belongs to a
    // std::string and must not reach FreeSpecContents.
    savedData = specs[0].appData;
    savedSize = specs[0].appDataSize;
    specs[0].appData = reinterpret_cast<uint8_t*>(appData.data());
    specs[0].appDataSize = static_cast<uint32_t>(appData.size());
  }
  {
    // The inner scope ends the lending before the first answer gets its own data back.
    Answers answers(&specs);
    Ask<CMediaPopHeaderFilter>(answers, [](CMediaPopHeaderFilter& f) {
      unsigned char* text = nullptr;
      unsigned long length = 0;
      // This text is released with delete[], while the application data block below is released
      // with free; the two must not be swapped.
      if (f.get(&text, &length) == 0) delete[] text;
    });
    Ask<CMediaApplicationDataFilter>(answers, [&](CMediaApplicationDataFilter& f) {
      unsigned char* block = nullptr;
      unsigned long length = 0;
      if (f.get(&block, &length) == 0) {
        // The filter has to return the lent data at its full length, including the empty case.
        if (length != appData.size()) __builtin_trap();
        std::free(block);
      }
    });
    Ask<CMediaCalibrationGroupFilter>(answers, [](CMediaCalibrationGroupFilter& f) {
      unsigned int v = 0;
      f.get(&v);
    });
    Ask<CMediaConversionGroupFilter>(answers, [](CMediaConversionGroupFilter& f) {
      unsigned int v = 0;
      f.get(&v);
    });
    Ask<CMediaMitFormatVersionFilter>(answers, [](CMediaMitFormatVersionFilter& f) {
      char buffer[16];
      // The length goes in as the buffer's capacity. A version text that is accepted must leave
      // room for its terminator, so it has at most 15 characters.
      unsigned int length = sizeof buffer;
      if (f.get(buffer, &length) == 0 && std::strlen(buffer) >= sizeof buffer) __builtin_trap();
    });
    Ask<CMediaJobInfoFilter>(answers, [](CMediaJobInfoFilter& f) {
      std::string id;
      f.get(id);
    });
    Ask<CMediaJobCompletionFilter>(answers, [](CMediaJobCompletionFilter& f) {
      std::string status;
      f.get("job", &status);
    });
    Ask<CMediaCalibrationInfoFilter>(answers, [](CMediaCalibrationInfoFilter& f) {
      calibrationInfo* out = nullptr;
      unsigned long count = 0;
      // The array is released only after success and with the count that came with it; the two
      // queries below follow the same rule with their own release functions.
      if (f.get(&out, &count) == 0) ReleaseCalibrationInfo(out, static_cast<int>(count));
    });
    Ask<CMediaCapMediaInfoFilter>(answers, [](CMediaCapMediaInfoFilter& f) {
      capmediainfo* out = nullptr;
      unsigned long count = 0;
      if (f.get(&out, &count) == 0) ReleaseCapMediaInfo(out, static_cast<int>(count));
    });
    Ask<CMediaOperationFormatFilter>(answers, [](CMediaOperationFormatFilter& f) {
      _tagOPERATION_FORMAT_CAP* out = nullptr;
      unsigned int count = 0;
      if (f.get(&out, &count) == 0) ReleaseAvailableOperationFormat(out, count);
    });
  }
  if (!specs.empty()) {
    // The parser's data goes back before the loop below frees every answer, so what Parse stored
    // is freed exactly once and the string keeps its memory.
    specs[0].appData = savedData;
    specs[0].appDataSize = savedSize;
  }
  for (_tagCmdSpec& spec : specs) zephwire::FreeSpecContents(&spec);
  return 0;
}
