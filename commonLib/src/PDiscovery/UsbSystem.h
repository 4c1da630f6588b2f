// The seam between the USB search and libusb; tests install their own table.
#pragma once

#include <libusb.h>

struct UsbSystem {
  int (*init)(libusb_context** context);
  void (*exit)(libusb_context* context);
  ssize_t (*get_device_list)(libusb_context* context, libusb_device*** list);
  void (*free_device_list)(libusb_device** list, int unrefDevices);
  uint8_t (*get_bus_number)(libusb_device* device);
  int (*get_port_numbers)(libusb_device* device, uint8_t* ports, int length);
  int (*get_active_config_descriptor)(libusb_device* device, libusb_config_descriptor** config);
  void (*free_config_descriptor)(libusb_config_descriptor* config);
  int (*open)(libusb_device* device, libusb_device_handle** handle);
  void (*close)(libusb_device_handle* handle);
  int (*control_transfer)(libusb_device_handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                          uint16_t index, unsigned char* data, uint16_t length, unsigned int timeoutMs);
};

UsbSystem usbSystem();
// Installs a table (copied); null restores libusb's.
void setUsbSystemForTesting(const UsbSystem* system);
