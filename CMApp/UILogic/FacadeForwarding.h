// The IFacade members of a wider facade interface, forwarded to a FacadeAdapter, so that each
// window's adapter writes only its own calls.
#pragma once

#include "FacadeAdapter.h"

template <class Interface>
class FacadeForwarding : public Interface {
 public:
  bool isCriticalError() const override { return m_base.isCriticalError(); }
  int jobLogCount() const override { return m_base.jobLogCount(); }
  void progressDidCancel() override { m_base.progressDidCancel(); }
  QString DecimalMark() const override { return m_base.DecimalMark(); }
  void* CoreFunction(CoreFn fn) const override { return m_base.CoreFunction(fn); }
  void ALM_CountUp(const QString& name) override { m_base.ALM_CountUp(name); }
  void progressNormaling() override { m_base.progressNormaling(); }
  void entryProgressForward(void (*forward)(int)) override { m_base.entryProgressForward(forward); }
  void entryProgressMaxCount(void (*maximum)(int)) override { m_base.entryProgressMaxCount(maximum); }

 protected:
  FacadeAdapter m_base;
};
