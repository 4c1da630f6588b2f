// The menu bar of the main window: every item with its tag, its menu's tag, the string-table key
// of its title and its shortcut. The window builds its menus from this table; its commands go to
// CMAppMainWindowController::performMenuCommand by tag.
#pragma once

#include <span>

struct CMMenuItemSpec {
  int tag;
  int menuTag;  // 0: a menu of the menu bar
  const char* titleKey;
  const char* shortcut;  // QKeySequence text; empty for none
  bool checkable;
};

std::span<const CMMenuItemSpec> CMAppMenuItems();
