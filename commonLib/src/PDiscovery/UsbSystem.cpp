/*
 * Keeps the current table of libusb calls behind a mutex and hands out copies, so a caller keeps
 * one consistent set even if another table is installed meanwhile.
 */
#include "UsbSystem.h"

#include <mutex>

namespace {

// Filled by position, so the order must follow the members of UsbSystem.
const UsbSystem kLibusb = {
    libusb_init,  libusb_exit,  libusb_get_device_list, libusb_free_device_list, libusb_get_bus_number,
    libusb_get_port_numbers, libusb_get_active_config_descriptor, libusb_free_config_descriptor,
    libusb_open,  libusb_close, libusb_control_transfer,
};

std::mutex g_mutex;
UsbSystem g_installed = kLibusb;

}  // namespace

UsbSystem usbSystem() {
  std::lock_guard<std::mutex> guard(g_mutex);
  return g_installed;
}

void setUsbSystemForTesting(const UsbSystem* system) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_installed = system ? *system : kLibusb;
}
