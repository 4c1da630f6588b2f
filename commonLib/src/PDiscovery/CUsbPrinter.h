// The printer-class interfaces of the computer's USB devices and their IEEE 1284 device ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UsbSystem.h"

struct _tagUsbPrinterInfo {
  std::string deviceId;
  std::string portName;  // always "USB"
  uint32_t locationId = 0;
};

class CUsbPrinter {
 public:
  std::vector<_tagUsbPrinterInfo> GetUsbPrinterInfoList();
  // The device id of one interface; empty on any failure.
  static std::string GetDeviceId(const UsbSystem& usb, libusb_device_handle* handle,
                                 const libusb_config_descriptor& config, const libusb_interface_descriptor& interface);
  static bool isUSBPrintingClass(const libusb_interface_descriptor& interface);
  // The device id from a GET_DEVICE_ID answer of `received` bytes; empty when it is malformed.
  static std::string DeviceIdFromAnswer(const unsigned char* data, int received);
};
