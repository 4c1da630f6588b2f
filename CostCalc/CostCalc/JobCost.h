// One column of the job-cost list as the user settings keep it.
#pragma once

#include <string>

class CJobCost {
 public:
  CJobCost() = default;
  CJobCost(int id, bool show, std::string name, int width)
      : m_id(id), m_show(show), m_name(std::move(name)), m_width(width) {}

  int GetId() const { return m_id; }
  bool GetShow() const { return m_show; }
  const std::string& GetName() const { return m_name; }
  int GetWidth() const { return m_width; }

 private:
  int m_id = 0;
  bool m_show = false;
  std::string m_name;
  int m_width = 0;
};
