// Order of command parameters: known names form a prefix in the order of KNOWN_TAGS_ORDER, the
// others follow in the order they were added.
#pragma once

#include "PluginExport.h"
#include "node_t.h"

class CDataSizeFilter;

// The exported order table: 20 parameter names and a null entry.
ZARVET_EXPORT const char* const KNOWN_TAGS_ORDER[21];

namespace zeph_rules {

// Inserts a copy at its ordered place. An empty name is refused; with `replace` every node of the
// same name is removed first, without it a present name refuses the node.
bool add_node(node_list* list, const node_t& node, bool replace);

// A new data-size filter (the caller deletes it); null on memory shortage.
CDataSizeFilter* generateDataSizeFilter();

}  // namespace zeph_rules

// Index in KNOWN_TAGS_ORDER (exact comparison); -1 for an unknown or null name.
int findOrderIndex(const char* name);
// The first node so named, or the list's end.
node_list::iterator findNamed(const char* name, node_list& list);
