// Tells, without a look at the file system, whether a few paths may have come to name other
// files, or their files other contents, since the watch was armed.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class CPathWatch {
 public:
  CPathWatch() = default;
  CPathWatch(const CPathWatch&) = delete;
  CPathWatch& operator=(const CPathWatch&) = delete;
  ~CPathWatch();

  // Watches, for each path, every folder from "/" down to the deepest one that exists for the
  // entry the path goes on with, and the path's file itself. False when the platform refuses a
  // watch, a folder along a path is a link, or the file system may change without telling this
  // host: then Changed() is true until the next Arm.
  bool Arm(const std::vector<std::string>& paths);
  // True when anything watched may have changed since Arm; the events are used up.
  bool Changed();

 private:
  void Disarm();
  bool Watch(const std::string& path, const std::string& entry, unsigned mask);

  int m_fd = -1;
  unsigned long m_forks = 0;  // the fork count when armed: a child must not read its parent's queue
  bool m_changed = true;
  std::map<int, std::set<std::string>> m_entries;  // watch -> the entry names that matter ("" for all)
};
