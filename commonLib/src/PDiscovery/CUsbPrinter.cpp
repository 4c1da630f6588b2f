/*
 * Walks the USB devices, asks each printer interface for its device id, and lists those that
 * answer with a usable one. libusb is reached through the UsbSystem table, fetched once per
 * listing. GetDeviceId sends the request and DeviceIdFromAnswer checks the bytes; an empty string
 * means failure throughout. Context, device list, configuration and handle are released in the
 * reverse order of their creation.
 */
#include "CUsbPrinter.h"

#include <cstring>

#include "UsbLocation.h"
#include "comlog.h"

namespace {
constexpr unsigned kControlTimeoutMs = 5000;
constexpr int kAnswerSize = 1024;
}  // namespace

bool CUsbPrinter::isUSBPrintingClass(const libusb_interface_descriptor& interface) {
  return interface.bInterfaceClass == LIBUSB_CLASS_PRINTER && interface.bInterfaceSubClass == 1;
}

std::string CUsbPrinter::DeviceIdFromAnswer(const unsigned char* data, int received) {
  // A negative libusb error code is caught here as well.
  if (!data || received < 2) return "";
  // The prefix is big-endian and counts its own two bytes: 0x01 0x04 is 260, which leaves 258
  // characters.
  int total = (data[0] << 8) | data[1];
  int length = total - 2;
  if (length < 0 || length > kAnswerSize - 2) return "";
  // Only bytes the device sent count: an answer shorter than its prefix is no id.
  if (length > received - 2) {
    COMLOG('e', 0, "device id shorter than announced (%d of %d bytes).", received - 2, length);
    return "";
  }
  // An id with a zero byte is refused, because later code passes it on as a C string and would
  // lose the rest.
  if (std::memchr(data + 2, 0, static_cast<size_t>(length))) return "";
  return std::string(reinterpret_cast<const char*>(data + 2), static_cast<size_t>(length));
}

std::string CUsbPrinter::GetDeviceId(const UsbSystem& usb, libusb_device_handle* handle,
                                     const libusb_config_descriptor& config,
                                     const libusb_interface_descriptor& interface) {
  // The request carries the value minus one, which would wrap to 65535 for 0.
  if (config.bConfigurationValue == 0) return "";
  unsigned char answer[kAnswerSize] = {};
  // The interface goes into the high byte and the alternate setting into the low one: interface 1
  // with setting 2 gives 258.
  int received = usb.control_transfer(
      handle, static_cast<uint8_t>(0xA1) /* device to host, class, interface */, 0,
      static_cast<uint16_t>(config.bConfigurationValue - 1),
      static_cast<uint16_t>(interface.bInterfaceNumber * 256 + interface.bAlternateSetting), answer, kAnswerSize,
      kControlTimeoutMs);
  return DeviceIdFromAnswer(answer, received);
}

std::vector<_tagUsbPrinterInfo> CUsbPrinter::GetUsbPrinterInfoList() {
  std::vector<_tagUsbPrinterInfo> list;
  UsbSystem usb = usbSystem();
  libusb_context* context = nullptr;
  if (usb.init(&context) != 0) {
    COMLOG('e', 0, "fail libusb_init.");
    return list;
  }
  libusb_device** devices = nullptr;
  ssize_t count = usb.get_device_list(context, &devices);
  if (count <= 0) {
    COMLOG('e', 0, "fail libusb_get_device_list.");
    // An empty list is still allocated and must be freed; after a negative count there is none.
    // The 1 also drops the references to the devices.
    if (count == 0) usb.free_device_list(devices, 1);
    usb.exit(context);
    return list;
  }
  for (ssize_t d = 0; d < count; ++d) {
    libusb_config_descriptor* config = nullptr;
    if (usb.get_active_config_descriptor(devices[d], &config) != 0 || !config) continue;
    // Opened at the first printer interface, shared by the device's other interfaces and closed
    // once after the loops.
    libusb_device_handle* handle = nullptr;
    bool skip = false;
    for (int i = 0; i < config->bNumInterfaces && !skip; ++i) {
      const libusb_interface& iface = config->interface[i];
      for (int a = 0; a < iface.num_altsetting; ++a) {
        const libusb_interface_descriptor& setting = iface.altsetting[a];
        // Each matching alternate setting is asked separately, so one device can yield several
        // entries with the same location.
        if (!isUSBPrintingClass(setting)) continue;
        // A device another program holds, or that this user may not open, is skipped silently.
        if (!handle && usb.open(devices[d], &handle) != 0) {
          handle = nullptr;
          // Ends the loop over interfaces too, so a device that cannot be opened is tried once.
          skip = true;
          break;
        }
        uint8_t ports[usb_location::kMaxDepth] = {};
        int depth = usb.get_port_numbers(devices[d], ports, usb_location::kMaxDepth);
        uint32_t location = 0;
        // Without a location that can be packed, the interface is left out and not asked for its
        // id.
        if (depth < 0 || !usb_location::Pack(usb.get_bus_number(devices[d]), ports, depth, &location)) continue;
        std::string id = GetDeviceId(usb, handle, *config, setting);
        if (id.empty()) continue;
        _tagUsbPrinterInfo info{id, "USB", location};
        COMLOG('i', 0, "USB Printer Info -- >");
        COMLOG('i', 0, "deviceId = %s", info.deviceId.c_str());
        COMLOG('i', 0, "portName = %s", info.portName.c_str());
        COMLOG('i', 0, "DeviceLocationID = %d", static_cast<int>(info.locationId));
        COMLOG('i', 0, "USB Printer Info < --");
        list.push_back(std::move(info));
      }
    }
    if (handle) usb.close(handle);
    usb.free_config_descriptor(config);
  }
  usb.free_device_list(devices, 1);
  usb.exit(context);
  return list;
}
