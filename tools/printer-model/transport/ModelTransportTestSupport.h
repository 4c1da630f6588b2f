// Fixture of the tests that run the protocol library against the printer model: the model
// transport placed as the library's transport, its control functions, and the recording logger.
// The suite defines TEST_MODEL_TRANSPORT and TEST_CAT_LOGGER (the module files).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelTransport.h"
#include "ProtocolTestSupport.h"

namespace model_transport_test {

class ModelTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    protocol_test::UseMainBundle();
    const std::string plugins = protocol_test::UsePluginFolder();
    protocol_test::PlacePlugin(plugins, "molvinverudu", TEST_MODEL_TRANSPORT);
    log_ = std::make_unique<protocol_test::CatLogger>(plugins, TEST_CAT_LOGGER);
    transport_ = dlopen(TEST_MODEL_TRANSPORT, RTLD_NOW | RTLD_LOCAL);
    use_ = protocol_test::Bind<MODEL_TRANSPORT_USE>(transport_, "ModelTransportUse");
    commands_ = protocol_test::Bind<MODEL_TRANSPORT_COMMANDS>(transport_, "ModelTransportCommands");
  }
  void TearDown() override {
    if (use_) use_(nullptr);
    if (transport_) dlclose(transport_);
  }

  std::unique_ptr<protocol_test::CatLogger> log_;
  void* transport_ = nullptr;
  MODEL_TRANSPORT_USE use_ = nullptr;
  MODEL_TRANSPORT_COMMANDS commands_ = nullptr;
};

}  // namespace model_transport_test
