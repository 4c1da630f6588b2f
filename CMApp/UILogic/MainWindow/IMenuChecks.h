// The View menu's check marks as the main window's logic sees them, by menu tag (402 status bar,
// 4011 standard toolbar, 4012 navigation toolbar). The window passes its menu actions; tests a
// recording fake.
#pragma once

class IMenuChecks {
 public:
  virtual ~IMenuChecks() = default;
  virtual bool checkState(int tag) const = 0;
  virtual void setCheckState(int tag, bool on) = 0;
};
