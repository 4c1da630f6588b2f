// The staged plug-in as the core binds it: every export by name, and one usage run through it.
#include <dlfcn.h>

#include "AdmUtilTestSupport.h"

namespace {

// Loads the built plug-in with dlopen for each test instead of using the exports linked into the
// test program.
class StagedPlugin : public admutil_test::UsageTest {
 protected:
  void SetUp() override {
    UsageTest::SetUp();
    module_ = dlopen(MOLVINADMUTIL_PLUGIN "/molvinadmutil.so", RTLD_NOW | RTLD_LOCAL);
    // A fatal failure here skips the test body but not TearDown, hence the null check before
    // dlclose.
    ASSERT_NE(module_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (module_) dlclose(module_);
  }
  // Looks up a function or a variable by name. A missing symbol is reported but null is still
  // returned, so callers must assert before using the result.
  template <typename Fn>
  Fn Bind(const char* name) {
    void* symbol = dlsym(module_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Fn>(symbol);
  }
  void* module_ = nullptr;
};

TEST_F(StagedPlugin, ExportsEveryFunctionByName) {
  for (const char* name : {"ALM_Initialize", "ALM_Terminate", "ALM_CountUp", "ALM_SetString", "ALM_SetCount",
                           "ALM_SetCountEx", "StartWebManual", "GetSupportedLanguages", "auStringToInt",
                           "convertLocalizationIdToKwsManualLanguageString",
                           "convertLocalizationIdToWindowsLocaleCode", "convertLanguageIdToKwsManualLanguageString",
                           "convertLanguageIdToShortSymbolString", "OptionMask"})
    EXPECT_NE(dlsym(module_, name), nullptr) << name;
  EXPECT_EQ(dlsym(module_, "trim"), nullptr);  // the static libraries stay hidden
  // OptionMask is data, so the symbol's address is itself the pointer to the value.
  auto* optionMask = Bind<uint32_t*>("OptionMask");
  ASSERT_NE(optionMask, nullptr);
  EXPECT_EQ(*optionMask, 0u);
}

TEST_F(StagedPlugin, UsageRunThroughTheLoadedPlugin) {
  auto initialize = Bind<ALM_INITIALIZE_FN>("ALM_Initialize");
  auto countUp = Bind<ALM_COUNTUP_FN>("ALM_CountUp");
  auto terminate = Bind<ALM_TERMINATE_FN>("ALM_Terminate");
  ASSERT_TRUE(initialize && countUp && terminate);
  // The link has to exist before initialize runs, because the bundle is asked about its options
  // during the start.
  admutil_test::PlaceBundle("acceptingbundle");
  admutil_test::AcceptingBundle bundle;
  const char* counters[] = {"K"};
  ALM_HANDLE h = nullptr;
  ASSERT_EQ(initialize(&h, "App", "1.0", counters, 1, nullptr, 0), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(countUp(h, "K"), 0);
  EXPECT_EQ(terminate(&h), 0);
  EXPECT_EQ(h, nullptr);
  ASSERT_EQ(bundle.Writes(), 1);
  // The bundle gets the count as four digits, 0003, while the count file holds plain 3.
  EXPECT_NE(bundle.contents.find("<K>0003</K>"), std::string::npos) << bundle.contents;
  EXPECT_NE(zarvet::test::ReadFile(admutil_test::CountFilePath()).find("<K>3</K>"), std::string::npos);
}

}  // namespace
