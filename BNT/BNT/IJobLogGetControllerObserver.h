// Told by the control thread once it has handled an "end" message.
#pragma once

class IJobLogGetControllerObserver {
 public:
  virtual ~IJobLogGetControllerObserver() = default;
  virtual void ReceivedEndRequest() = 0;
};
