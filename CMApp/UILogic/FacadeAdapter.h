// Forwards every IFacade call to the shared CMCostCalculateManager (created on first use, which
// loads the core).
#pragma once

#include "IFacade.h"

class CMCostCalculateManager;

class FacadeAdapter final : public IFacade {
 public:
  // Null: the shared facade.
  explicit FacadeAdapter(CMCostCalculateManager* facade = nullptr);

  bool isCriticalError() const override;
  int jobLogCount() const override;
  void progressDidCancel() override;
  QString DecimalMark() const override;
  void* CoreFunction(CoreFn fn) const override;
  void ALM_CountUp(const QString& name) override;
  void progressNormaling() override;
  void entryProgressForward(void (*forward)(int)) override;
  void entryProgressMaxCount(void (*maximum)(int)) override;

  // The shared facade, made with its settings read first.
  static CMCostCalculateManager& SharedFacade();

 private:
  CMCostCalculateManager& Facade() const;
  CMCostCalculateManager* m_facade;
};
