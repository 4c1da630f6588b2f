/*
 * Loads copies of a probe plug-in from throwaway folders and checks which paths it works out for
 * sibling plug-ins, starting from its own place on disk. LoadProbe puts a copy in place and
 * returns its lookup function; the tests call that and compare the answer with the folder they
 * built. A direct call to the library covers the refused arguments, and the last test checks that
 * two loaded copies keep separate transport bindings and hide their internal symbols.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProtocolTestSupport.h"
#include "TestEnvironment.h"
#include "admbase.h"

namespace {

namespace fs = std::filesystem;

using ProbeFn = bool (*)(const char*, char*, unsigned);

// Copies the probe plug-in to `target` (a real file, as an installed plug-in is) and loads it.
ProbeFn LoadProbe(const std::string& target, void** module) {
  // A target that already exists makes copy_file throw, so each call needs a path of its own.
  fs::create_directories(fs::path(target).parent_path());
  // A link to the same file would make dlopen return the module already loaded, and two probes
  // would then share one set of statics and one path.
  fs::copy_file(TEST_PLUGINS_DIR "/libpathprobe.so", target);
  *module = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  // ASSERT macros cannot be used in a function that returns a value, so a failed load is passed on
  // as null and the callers assert on it.
  EXPECT_NE(*module, nullptr) << dlerror();
  return *module ? reinterpret_cast<ProbeFn>(dlsym(*module, "ProbeLibPath")) : nullptr;
}

TEST(LibPath, APluginBundleFindsItsSiblings) {
  std::string plugins = zarvet::test::MakeDir("PlugIns");
  void* module = nullptr;
  ProbeFn probe = LoadProbe(plugins + "/molvinJoblog.plugin/molvinJoblog.so", &module);
  ASSERT_NE(probe, nullptr);
  char path[1024];
  ASSERT_TRUE(probe("molvinverudu.plugin", path, sizeof path));
  EXPECT_EQ(std::string(path), plugins + "/molvinverudu.plugin");
  dlclose(module);
}

// The first lookup names a .plugin that does not exist; once a bare .so of that name is in the
// folder, the same call returns the .so. The answer therefore depends on the disk at the time of
// the call.
TEST(LibPath, ABareModuleLooksInItsOwnFolderAndFindsABareSibling) {
  std::string folder = zarvet::test::MakeDir("flat");
  void* module = nullptr;
  ProbeFn probe = LoadProbe(folder + "/probe.so", &module);
  ASSERT_NE(probe, nullptr);
  char path[1024];
  ASSERT_TRUE(probe("molvinverudu.plugin", path, sizeof path));
  EXPECT_EQ(std::string(path), folder + "/molvinverudu.plugin");
  ASSERT_TRUE(zarvet::test::WriteFile(folder + "/molvinverudu.so", "x"));
  ASSERT_TRUE(probe("molvinverudu.plugin", path, sizeof path));
  EXPECT_EQ(std::string(path), folder + "/molvinverudu.so");
  dlclose(module);
}

TEST(LibPath, EachLoadedCopyFindsItsOwnPlugin) {
  std::string a = zarvet::test::MakeDir("a"), b = zarvet::test::MakeDir("b");
  void *moduleA = nullptr, *moduleB = nullptr;
  ProbeFn probeA = LoadProbe(a + "/one.plugin/one.so", &moduleA);
  ProbeFn probeB = LoadProbe(b + "/two.plugin/two.so", &moduleB);
  ASSERT_TRUE(probeA && probeB);
  char pathA[1024], pathB[1024];
  ASSERT_TRUE(probeA("x.plugin", pathA, sizeof pathA));
  ASSERT_TRUE(probeB("x.plugin", pathB, sizeof pathB));
  EXPECT_EQ(std::string(pathA), a + "/x.plugin");
  EXPECT_EQ(std::string(pathB), b + "/x.plugin");
  dlclose(moduleA);
  dlclose(moduleB);
}

TEST(LibPath, RefusesSmallBuffersAndMissingNames) {
  char path[1024];
  // One byte below the 1024 that the other calls pass.
  char small[1023];
  EXPECT_FALSE(admbase::getLibPath("x.plugin", small, sizeof small));
  EXPECT_FALSE(admbase::getLibPath(nullptr, path, sizeof path));
  EXPECT_FALSE(admbase::getLibPath("", path, sizeof path));
}

}  // namespace

namespace {

TEST(PluginCopies, EachPluginHasItsOwnTransportBindingAndExportsOnlyItsTable) {
  std::string withTransport = zarvet::test::MakeDir("withTransport");
  std::string without = zarvet::test::MakeDir("without");
  // The second folder gets no transport, so a send from there can succeed only through a binding
  // leaked from the first plug-in.
  protocol_test::PlacePlugin(withTransport, "molvinverudu", TEST_SCRIPTED_TRANSPORT);
  void *moduleA = nullptr, *moduleB = nullptr;
  ASSERT_TRUE(LoadProbe(withTransport + "/one.plugin/one.so", &moduleA));
  ASSERT_TRUE(LoadProbe(without + "/two.plugin/two.so", &moduleB));
  auto sendA = reinterpret_cast<uint32_t (*)()>(dlsym(moduleA, "ProbeSend"));
  auto sendB = reinterpret_cast<uint32_t (*)()>(dlsym(moduleB, "ProbeSend"));
  ASSERT_TRUE(sendA && sendB);
  // The constructor resets the transport's records, so it has to run before the sends. It opens
  // the file PlacePlugin linked to, hence the same loaded copy that the first plug-in uses.
  protocol_test::Script script;
  EXPECT_EQ(sendA(), 0u);
  EXPECT_EQ(sendB(), 1u);  // a shared binding would have used the first plug-in's transport
  EXPECT_EQ(script.commandCount(), 1u);
  EXPECT_NE(dlsym(moduleA, "KNOWN_TAGS_ORDER"), nullptr);
  // The mangled names of two static members and of admbase::lock: were they exported, the loader
  // could merge them between plug-ins.
  EXPECT_EQ(dlsym(moduleA, "_ZN10CVeruduMng11m_dllHandleE"), nullptr);
  EXPECT_EQ(dlsym(moduleA, "_ZN10CVeruduMng10m_RefCountE"), nullptr);
  EXPECT_EQ(dlsym(moduleA, "_ZN8admbase4lockEPKcPPvj"), nullptr);
  dlclose(moduleA);
  dlclose(moduleB);
}

}  // namespace
