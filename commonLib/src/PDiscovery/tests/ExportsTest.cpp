// The staged plug-ins export exactly their interfaces.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PDDiscovery.h"
#include "PluginSymbols.h"
#include "QrvidsdInterface.h"

namespace {

using zarvet::test::DefinedDynamicSymbols;

// Loads the built plug-ins with dlopen and dlsym, as a host program would, instead of linking to
// them. Two tests compare the whole set of defined dynamic symbols, so an extra export fails them
// as much as a lost one. The other two call through looked-up addresses: one runs a USB search,
// one goes from the factory to the interface table and on to a handle. What comes from a module is
// used before its dlclose, because code and strings go away with it.
TEST(Exports, DiscoveryPluginExportsItsFunctionsAndTheParameterOrder) {
  EXPECT_EQ(DefinedDynamicSymbols(TEST_DISCOVERY_PLUGIN),
            (std::set<std::string>{"PDSearchPrinter", "PDResolveName", "PDReleaseAddr", "PDGetAdminUrl",
                                   "KNOWN_TAGS_ORDER"}));
  void* module = dlopen(TEST_DISCOVERY_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // The symbol is the array itself, so dlsym gives the address of its first element, not of a
  // pointer to it.
  auto order = static_cast<const char* const*>(dlsym(module, "KNOWN_TAGS_ORDER"));
  ASSERT_NE(order, nullptr);
  EXPECT_STREQ(order[0], "zeph:jobID");
  dlclose(module);
}

TEST(Exports, StagedPluginLoadsTheStagedNetworkSearchPluginBesideIt) {
  void* module = dlopen(TEST_DISCOVERY_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto search = reinterpret_cast<PD_SEARCHPRINTER>(dlsym(module, "PDSearchPrinter"));
  ASSERT_NE(search, nullptr);
  _tagPDSearchInfo info{};
  info.searchType = PD_SEARCH_USB;  // this machine's USB: no printer of ours, or one
  auto notify = [](const _tagPDPrinterInfo*, int32_t, void*) { return 1; };
  uint32_t result = search(&info, notify, nullptr, nullptr);
  // Without the network-search plug-in even a USB search returns PD_RESULT_FAILED, so either of
  // these answers shows that it was loaded.
  EXPECT_TRUE(result == PD_RESULT_NOT_FOUND || result == PD_RESULT_FOUND) << result;
  dlclose(module);
}

TEST(Exports, NetworkSearchPluginExportsOnlyItsFactory) {
  EXPECT_EQ(DefinedDynamicSymbols(TEST_QRVIDSD_PLUGIN), (std::set<std::string>{kQrvidsdFactorySymbol}));
}

TEST(Exports, FactoryChecksIdentifiersAndCountsReferences) {
  void* module = dlopen(TEST_QRVIDSD_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto factory = reinterpret_cast<QRVIDSD_FACTORY>(dlsym(module, kQrvidsdFactorySymbol));
  ASSERT_NE(factory, nullptr);
  // The factory's identifier belongs in the first place and the type's in the second; a wrong one
  // in either place gives null.
  EXPECT_EQ(factory(kQrvidsdTypeUuid, kQrvidsdTypeUuid), nullptr);
  EXPECT_EQ(factory(kQrvidsdFactoryUuid, kQrvidsdFactoryUuid), nullptr);
  auto** instance = static_cast<QrvidsdInterface**>(factory(kQrvidsdFactoryUuid, kQrvidsdTypeUuid));
  ASSERT_NE(instance, nullptr);
  void* interface = nullptr;
  EXPECT_NE((*instance)->QueryInterface(instance, kQrvidsdTypeUuid, &interface), 0);
  EXPECT_EQ(interface, nullptr);
  ASSERT_EQ((*instance)->QueryInterface(instance, kQrvidsdInterfaceUuid, &interface), 0);
  // The factory hands out one reference, the refused query adds none and the good one makes two,
  // so this drop leaves 1 and the last Release gives 0.
  EXPECT_EQ((*instance)->Release(instance), 1u);  // the interface's reference stays
  auto** table = static_cast<QrvidsdInterface**>(interface);
  void* handle = (*table)->CreateInstance();
  ASSERT_NE(handle, nullptr);
  struct Case {
    const char* name;
    int32_t answer;
  } cases[] = {{"public", 0}, {nullptr, QRVNSCH_E_NAME}, {"", QRVNSCH_E_EMPTY},
               {"bad\x01name", QRVNSCH_E_CHARACTER}};
  for (const Case& c : cases) EXPECT_EQ((*table)->QRVNSCH_SetCommunityName(handle, c.name), c.answer);
  std::string tooLong(kQrvidsdMaxCommunity + 1, 'c');
  EXPECT_EQ((*table)->QRVNSCH_SetCommunityName(handle, tooLong.c_str()), QRVNSCH_E_TOO_LONG);
  (*table)->DeleteInstance(handle);
  EXPECT_EQ((*table)->QRVNSCH_SetCommunityName(handle, "public"), QRVNSCH_E_HANDLE);
  EXPECT_EQ((*table)->Release(table), 0u);
  dlclose(module);
}

}  // namespace
