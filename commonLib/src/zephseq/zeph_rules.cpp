/*
 * Keeps a parameter list in its order at each insertion instead of sorting it at the end. add_node
 * takes the rank of a name from the table and then looks for the nearest lower-ranked name already
 * present, which works as long as the list is built through add_node.
 */
#include "zeph_rules.h"

#include <cstring>
#include <new>

#include "CDataSizeFilter.h"

const char* const KNOWN_TAGS_ORDER[21] = {
    "zeph:jobID",          "zeph:bidi",        "zeph:poweronmode",     "vcn:kwoperation", "vcn:kwmode",
    "zeph:job_description", "zeph:format",      "zeph:datasize",        "zeph:datawidth",  "zeph:datalength",
    "zeph:papersize",      "zeph:papertype",   "zeph:custom_papertype", "zeph:icc_name",   "zeph:borderlessprint",
    "vcn:selfPLIagreement", "vcn:nextpage",     "zeph:type",            "zeph:inkgroup",   "zeph:inputbin",
    nullptr,
};

int findOrderIndex(const char* name) {
  if (!name) return -1;
  // The closing null ends this loop, so a new name has to go before it.
  for (int i = 0; KNOWN_TAGS_ORDER[i]; ++i)
    if (std::strcmp(KNOWN_TAGS_ORDER[i], name) == 0) return i;
  return -1;
}

node_list::iterator findNamed(const char* name, node_list& list) {
  if (!name) return list.end();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->getName() == name) return it;
  return list.end();
}

namespace zeph_rules {

bool add_node(node_list* list, const node_t& node, bool replace) {
  if (!list || node.getName().empty()) return false;
  const char* name = node.getName().c_str();
  if (replace) {
    list->remove_if([&](const node_t& n) { return n.getName() == node.getName(); });
  } else if (findNamed(name, *list) != list->end()) {
    return false;
  }
  int k = findOrderIndex(name);
  if (k < 0) {
    list->push_back(node);
    return true;
  }
  // Walks down from the next lower rank to the first name present. With jobID and format in the
  // list, job_description (5) passes 4, 3, 2 and 1 and lands behind jobID (0).
  for (int preceding = k - 1; preceding >= 0; --preceding) {
    auto at = findNamed(KNOWN_TAGS_ORDER[preceding], *list);
    if (at != list->end()) {
      list->insert(std::next(at), node);
      return true;
    }
  }
  // No lower-ranked name is present, so the node goes first, ahead of unknown names too.
  list->push_front(node);
  return true;
}

CDataSizeFilter* generateDataSizeFilter() { return new (std::nothrow) CDataSizeFilter; }

}  // namespace zeph_rules
