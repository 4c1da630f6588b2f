// The agent's login items: XDG autostart entries ($XDG_CONFIG_HOME/autostart/*.desktop), told
// apart by their Name= key.
#pragma once

#include <string>

// Adds (or replaces) the entry <bundle name>.desktop that starts the bundle's executable.
// `hidden` has no counterpart in an autostart entry (its Hidden= key would switch the entry off).
void CMAddLoginItemWithApplicationPath(const std::string& applicationPath, bool hidden);
// Deletes one entry named `name`, if there is one.
void CMRemoveLoginItemWithApplicationName(const std::string& name);
// Deletes every entry named `name`, in at most 5 rounds.
void CMRemoveAllLoginItemsWithApplicationName(const std::string& name);
int CMGetLoginItemCountWithApplicationName(const std::string& name);
