// One element of a command: name (with its prefix) and value, sorted unique attributes, ordered
// children and a CDATA flag.
#pragma once

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class node_t : public std::pair<std::string, std::string> {
 public:
  using attr_t = std::pair<std::string, std::string>;

  node_t() = default;
  node_t(const std::string& name, const std::string& value) : std::pair<std::string, std::string>(name, value) {}
  node_t(const node_t&) = default;
  node_t& operator=(const node_t&) = default;
  virtual ~node_t() = default;

  // Sets the attribute, replacing an earlier value of that name.
  virtual node_t& addAttr(const attr_t& attribute);
  // As above; a null or empty name is ignored.
  virtual node_t& addAttr(const char* name, const char* value);
  virtual node_t& addChild(const node_t& child);
  virtual void setCData(bool cdata);
  virtual const std::string& getName() const;
  virtual const std::string& getValue() const;
  virtual size_t getChildCount() const;
  // Null when out of range.
  virtual const node_t* getChild(size_t index) const;
  virtual size_t getAttrCount() const;
  // The index-th attribute in name order; a pair of empty texts when out of range.
  virtual attr_t getAttr(size_t index) const;
  virtual bool isCData() const;

 private:
  std::map<std::string, std::string> m_attributes;
  std::vector<node_t> m_children;
  bool m_cdata = false;
};

using node_list = std::list<node_t>;
