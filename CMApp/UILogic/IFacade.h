// The cost logic as the windows see it: CMCostCalculateManager's members under the same names and
// types, the CCostCalculateManager members windows call, and the core's exports bound by name.
// Window logic takes an IFacade; the application passes FacadeAdapter, tests a recording fake or
// the adapter over the fake core. A window that needs another manager call adds it here and to
// the adapter, nothing else.
#pragma once

#include <QString>

#include "CostCalcLibWrapper.h"

class IFacade {
 public:
  virtual ~IFacade() = default;

  // True when the core is not loaded.
  virtual bool isCriticalError() const = 0;
  // The jobs that pass the main view's filter (0 without a core).
  virtual int jobLogCount() const = 0;
  // Tells the core's running job-log operation to stop.
  virtual void progressDidCancel() = 0;
  // The configured decimal mark ("." when none is configured).
  virtual QString DecimalMark() const = 0;
  // A core export bound by name; null while the core is not loaded or for a missing optional one.
  virtual void* CoreFunction(CoreFn fn) const = 0;
  // Counts one use of a feature under its usage name.
  virtual void ALM_CountUp(const QString& name) = 0;
  // Clears a previous cancel before a job-log run.
  virtual void progressNormaling() = 0;
  // The run's progress hooks, called on the core's thread; null withdraws one.
  virtual void entryProgressForward(void (*forward)(int)) = 0;
  virtual void entryProgressMaxCount(void (*maximum)(int)) = 0;
};
