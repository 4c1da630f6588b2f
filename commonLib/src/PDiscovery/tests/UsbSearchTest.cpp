// The USB search through the libusb seam: printer-class interfaces, GET_DEVICE_ID answers and
// the shared location id.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CUsbDiscovery.h"
#include "DiscoveryTestSupport.h"
#include "UsbLocation.h"

// Runs USB searches against scripted devices and checks the records, the requests sent and that
// opened devices are closed. The fixture points g_devices at its own vector and installs kFakeUsb,
// whose functions hand out addresses of FakeDevice objects as libusb handles. A search then lists
// the devices, reads their descriptors and asks for the device id, and the printers reach Recorder
// in one call. Answer builds the length-prefixed bytes a device sends. The last test checks the
// packing of location ids without any device.
extern "C" uint32_t PDSearchPrinter(const _tagPDSearchInfo*, PDNotifyCallback, PDQueryCancelCallback, void*);

using namespace discovery_test;

namespace {

// Stands for "as many bytes as were copied". It is far below libusb's error codes and cannot be a
// count, so it does not clash with a scripted result.
constexpr int kWhole = INT32_MIN;

// The defaults describe a printer interface that opens, so a test sets only what matters to it.
// The descriptors are members because the search gets pointers to them, which must stay valid
// after the fake function returns.
struct FakeDevice {
  uint8_t bus = 1;
  std::vector<uint8_t> ports = {2};
  uint8_t interfaceClass = 7, interfaceSubClass = 1;
  std::string answer;  // bytes of the GET_DEVICE_ID answer
  int received = kWhole;  // what the transfer reports (a count or a libusb error)
  bool opens = true;
  // What the device was asked.
  uint8_t requestType = 0;
  uint16_t value = 0, index = 0;
  libusb_interface_descriptor setting{};
  libusb_interface interface{};
  libusb_config_descriptor config{};
};

std::vector<FakeDevice>* g_devices = nullptr;
// Successful opens minus closes. TearDown expects 0, so a path that leaves without closing fails
// its test.
int g_opened = 0;

FakeDevice* Of(libusb_device* d) { return reinterpret_cast<FakeDevice*>(d); }

// The functions are matched to the members of UsbSystem by position, so their order here must
// follow that struct.
const UsbSystem kFakeUsb = {
    [](libusb_context** c) { return *c = nullptr, 0; },
    [](libusb_context*) {},
    [](libusb_context*, libusb_device*** list) -> ssize_t {
      // Static, because the caller uses the array after this function has returned. It ends with a
      // null pointer that the returned count leaves out, as libusb's list does.
      static std::vector<libusb_device*> pointers;
      pointers.clear();
      for (FakeDevice& d : *g_devices) pointers.push_back(reinterpret_cast<libusb_device*>(&d));
      pointers.push_back(nullptr);
      *list = pointers.data();
      return static_cast<ssize_t>(g_devices->size());
    },
    [](libusb_device**, int) {},
    [](libusb_device* d) { return Of(d)->bus; },
    [](libusb_device* d, uint8_t* ports, int length) {
      int n = static_cast<int>(Of(d)->ports.size());
      // Like libusb, refuses a path that does not fit instead of cutting it short.
      if (n > length) return static_cast<int>(LIBUSB_ERROR_OVERFLOW);
      std::memcpy(ports, Of(d)->ports.data(), static_cast<size_t>(n));
      return n;
    },
    [](libusb_device* d, libusb_config_descriptor** config) {
      FakeDevice* f = Of(d);
      f->setting = {};
      f->setting.bInterfaceClass = f->interfaceClass;
      f->setting.bInterfaceSubClass = f->interfaceSubClass;
      // Interface 2 and alternate setting 1 are neither zero nor equal, so a request that leaves
      // one out or swaps them gives a different index.
      f->setting.bInterfaceNumber = 2;
      f->setting.bAlternateSetting = 1;
      f->interface = {&f->setting, 1};
      f->config = {};
      f->config.bConfigurationValue = 1;
      f->config.bNumInterfaces = 1;
      f->config.interface = &f->interface;
      *config = &f->config;
      return 0;
    },
    [](libusb_config_descriptor*) {},
    [](libusb_device* d, libusb_device_handle** handle) {
      if (!Of(d)->opens) return static_cast<int>(LIBUSB_ERROR_ACCESS);
      ++g_opened;
      *handle = reinterpret_cast<libusb_device_handle*>(d);
      return 0;
    },
    [](libusb_device_handle*) { --g_opened; },
    [](libusb_device_handle* h, uint8_t type, uint8_t, uint16_t value, uint16_t index, unsigned char* data,
       uint16_t length, unsigned) {
      FakeDevice* f = reinterpret_cast<FakeDevice*>(h);
      f->requestType = type, f->value = value, f->index = index;
      // Copies no more than the caller's buffer holds. The reported result can still differ from
      // this count, which lets a test script short and failed transfers.
      size_t n = std::min<size_t>(f->answer.size(), length);
      std::memcpy(data, f->answer.data(), n);
      return f->received != kWhole ? f->received : static_cast<int>(n);
    },
};

std::string Answer(const std::string& id) {
  // The prefix is big-endian and counts its own two bytes: the 9 characters of "CMD:ZEPH;" give
  // 11, sent as 00 0B.
  size_t total = id.size() + 2;
  return std::string(1, static_cast<char>(total >> 8)) + static_cast<char>(total & 0xFF) + id;
}

class UsbSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    g_devices = &devices;
    setUsbSystemForTesting(&kFakeUsb);
    // The network-search plug-in has to be there although USB is searched, because without it
    // every search type fails.
    PlacePluginFolder("usb", TEST_QRVIDSD_PLUGIN, "");
  }
  void TearDown() override {
    setUsbSystemForTesting(nullptr);
    admbase::setModulePathForTesting(nullptr);
    EXPECT_EQ(g_opened, 0) << "a device was left open";
  }
  uint32_t Search() {
    _tagPDSearchInfo info = Request(PD_SEARCH_USB);
    return PDSearchPrinter(&info, Recorder::Notify, nullptr, &recorder);
  }
  std::vector<FakeDevice> devices;
  Recorder recorder;
};

TEST_F(UsbSearch, PrinterInterfaceWithTheProtocolGivesOneRecord) {
  FakeDevice d;
  d.bus = 3;
  d.ports = {1, 4};
  d.answer = Answer("MFG:X;CMD:ZEPH;MDL:M1;SERIALNUMBER:S1;");
  devices.push_back(d);
  EXPECT_EQ(Search(), PD_RESULT_FOUND);
  ASSERT_EQ(recorder.found.size(), 1u);
  const Found& f = recorder.found[0];
  EXPECT_EQ(f.deviceName, "M1");
  EXPECT_EQ(f.serialNo, "S1");
  EXPECT_EQ(f.port, "USB");
  EXPECT_EQ(f.portType, 3u);
  EXPECT_EQ(f.ipv4Flag, 0xFFFFFFFFu);
  EXPECT_EQ(f.reserved2, 0xFFFFFFFFu);
  uint8_t ports[] = {1, 4};
  uint32_t location = 0;
  ASSERT_TRUE(usb_location::Pack(3, ports, 2, &location));
  EXPECT_EQ(f.locationId, location);
  // The bus fills the top byte and each port takes four bits from the left: bus 3 with ports 1 and
  // 4 gives 03, 1, 4 and then zeros.
  EXPECT_EQ(f.locationId, 0x03140000u);
  EXPECT_EQ(f.pairs.size(), 4u);
  // The class request of the printer class: interface 2, alternate setting 1, first configuration.
  EXPECT_EQ(devices[0].requestType, 0xA1);
  // The value is the configuration's index counted from zero, not the bConfigurationValue of 1 in
  // the descriptor.
  EXPECT_EQ(devices[0].value, 0u);
  EXPECT_EQ(devices[0].index, 2 * 256 + 1);
}

TEST_F(UsbSearch, AllPrintersComeInOneCall) {
  for (int i = 1; i <= 3; ++i) {
    FakeDevice d;
    d.ports = {static_cast<uint8_t>(i)};
    d.answer = Answer("CMD:ZEPH;MDL:M" + std::to_string(i) + ";SERIALNUMBER:S" + std::to_string(i) + ";");
    devices.push_back(d);
  }
  EXPECT_EQ(Search(), PD_RESULT_FOUND);
  ASSERT_EQ(recorder.found.size(), 3u);
  // Three records from a single call show that the search gathers its whole list before it
  // notifies.
  EXPECT_EQ(recorder.calls, 1);
  EXPECT_EQ(recorder.found[2].serialNo, "S3");
  EXPECT_NE(recorder.found[0].locationId, recorder.found[2].locationId);
}

TEST_F(UsbSearch, DevicesThatAreNoUsablePrinterAreSkipped) {
  struct Case {
    const char* name;
    FakeDevice device;
  };
  // Starts from a device that would be reported and changes one thing, so a skipped device is
  // skipped for the reason its row names.
  auto make = [](auto change) {
    FakeDevice d;
    d.answer = Answer("CMD:ZEPH;MDL:M;");
    change(d);
    return d;
  };
  std::vector<Case> cases = {
      {"other command set", make([](FakeDevice& d) { d.answer = Answer("CMD:PCL;MDL:M;"); })},
      {"not printer class", make([](FakeDevice& d) { d.interfaceClass = 8; })},
      {"not printer subclass", make([](FakeDevice& d) { d.interfaceSubClass = 2; })},
      {"cannot be opened", make([](FakeDevice& d) { d.opens = false; })},
      {"prefix below 2", make([](FakeDevice& d) { d.answer = std::string("\0\1CMD:ZEPH;", 11); })},
      {"prefix announces 1023 bytes", make([](FakeDevice& d) { d.answer = std::string("\x04\x01", 2) + std::string(1023, 'A'); })},
      {"zero byte inside", make([](FakeDevice& d) { d.answer = Answer(std::string("CMD:ZEPH;\0MDL:M;", 16)); })},
      {"one byte received", make([](FakeDevice& d) { d.received = 1; })},
      {"transfer failed", make([](FakeDevice& d) { d.received = LIBUSB_ERROR_PIPE; })},
      // The device stops early: the rest of the buffer is not its answer.
      {"fewer bytes than announced", make([](FakeDevice& d) {
         d.answer = Answer("CMD:ZEPH;MDL:M;");
         // The answer announces 17 bytes and all of them are in the buffer, but only 8 count as
         // received. Trusting the prefix would report this device as a printer.
         d.received = 8;
       })},
  };
  for (const Case& c : cases) {
    devices = {c.device};
    recorder.found.clear();
    EXPECT_EQ(Search(), PD_RESULT_NOT_FOUND) << c.name;
    EXPECT_TRUE(recorder.found.empty()) << c.name;
  }
}

TEST_F(UsbSearch, IdWithoutModelOrSerialGivesEmptyFields) {
  FakeDevice d;
  d.answer = Answer("CMD:ZEPH;");
  devices.push_back(d);
  EXPECT_EQ(Search(), PD_RESULT_FOUND);
  ASSERT_EQ(recorder.found.size(), 1u);
  // The command set alone makes a device a printer; a missing MDL or SERIALNUMBER leaves its field
  // empty instead of dropping the record.
  EXPECT_EQ(recorder.found[0].deviceName, "");
  EXPECT_EQ(recorder.found[0].serialNo, "");
}

TEST_F(UsbSearch, TooLongModelFailsTheWholeList) {
  FakeDevice good, longName;
  good.answer = Answer("CMD:ZEPH;MDL:M;");
  // A model of 300 characters does not fit its field. The good device comes first in the list and
  // is still not reported, so the records are built before the callback runs.
  longName.answer = Answer("CMD:ZEPH;MDL:" + std::string(300, 'M') + ";");
  devices = {good, longName};
  EXPECT_EQ(Search(), PD_RESULT_FAILED);
  EXPECT_TRUE(recorder.found.empty());
}

TEST(UsbLocationId, PacksBusAndPortPath) {
  uint8_t ports[] = {1, 2, 3, 4, 5, 15};
  uint32_t id = 0;
  ASSERT_TRUE(usb_location::Pack(255, ports, 6, &id));
  // Bus 255 gives FF and the six ports take one hex digit each, the last being 15 as F.
  EXPECT_EQ(id, 0xFF12345Fu);
  uint8_t back[6] = {};
  EXPECT_EQ(usb_location::Ports(id, back), 6);
  EXPECT_EQ(usb_location::Bus(id), 255);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 6), std::vector<uint8_t>(ports, ports + 6));
  uint8_t tooHigh[] = {16};
  // A port must fit in four bits, so 16 is refused, and the 24 bits below the bus hold six ports,
  // so a path of seven is refused too.
  EXPECT_FALSE(usb_location::Pack(1, tooHigh, 1, &id));
  EXPECT_FALSE(usb_location::Pack(1, ports, 7, &id));
}

}  // namespace
