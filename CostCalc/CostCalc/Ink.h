// One ink: a price of the unit costs (colour, tank size, cost) or an ink of the capabilities
// (colour, ink name, tank size).
#pragma once

#include <cstdint>
#include <string>

class CInk {
 public:
  CInk() = default;
  CInk(int64_t used, std::string color, int64_t tankSize, int64_t cost, bool fix)
      : m_color(std::move(color)), m_tankSize(tankSize), m_used(used), m_cost(cost), m_fix(fix) {}

  const std::string& GetColor() const { return m_color; }
  const std::string& GetInkName() const { return m_inkName; }
  void SetInkName(const std::string& name) { m_inkName = name; }
  int64_t GetTankSize() const { return m_tankSize; }
  void SetTankSize(int64_t size) { m_tankSize = size; }
  int64_t GetCost() const { return m_cost; }
  void SetCost(int64_t cost) { m_cost = cost; }
  bool GetFix() const { return m_fix; }
  void SetFix(bool fix) { m_fix = fix; }
  int64_t GetUsed() const { return m_used; }

 private:
  std::string m_color;
  std::string m_inkName;
  int64_t m_tankSize = 0;
  int64_t m_used = 0;
  int64_t m_cost = 0;
  bool m_fix = false;
};
