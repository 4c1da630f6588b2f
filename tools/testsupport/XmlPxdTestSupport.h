// Shared set-up of the XML access tests: the staged bundle tree (shipped templates and settings)
// and a CCommonXmlPxd bound to the test build of the parser that counts live node handles.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace zarvet::test {

// The counting parser's own exports.
class ParserProbe {
 public:
  ParserProbe() {
    handle_ = dlopen(XMLPXD_COUNTING_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (handle_) {
      live_ = reinterpret_cast<XMLPXD_LiveNodeHandles>(dlsym(handle_, "XmlPxdLiveNodeHandles"));
      layer_ = reinterpret_cast<XMLPXD_SetFileLayerForTesting>(dlsym(handle_, "XmlPxdSetFileLayerForTesting"));
    }
  }
  ~ParserProbe() {
    if (layer_) layer_(nullptr);
    if (handle_) dlclose(handle_);
  }
  ParserProbe(const ParserProbe&) = delete;
  ParserProbe& operator=(const ParserProbe&) = delete;

  long LiveHandles() const { return live_ ? live_() : -1; }
  void SetFileLayer(void* layer) const {
    if (layer_) layer_(layer);
  }
  void* Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

 private:
  void* handle_ = nullptr;
  XMLPXD_LiveNodeHandles live_ = nullptr;
  XMLPXD_SetFileLayerForTesting layer_ = nullptr;
};

class StagedXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
    ASSERT_TRUE(xml_.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_COUNTING_PLUGIN, false));
    ASSERT_EQ(probe_.LiveHandles(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(probe_.LiveHandles(), 0) << "node handles left alive";
    SetMainExecutablePathForTesting("");
  }

  static std::string DataFolder(int type) {
    std::string folder;
    EXPECT_TRUE(CCommonUtility::GetDataFolderBase(type, &folder));
    return folder;
  }

  ParserProbe probe_;
  CCommonXmlPxd xml_;
};

}  // namespace zarvet::test
