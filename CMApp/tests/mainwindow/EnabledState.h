// The enabled state of a named menu item, context-menu item or control of a window: "on", "off"
// or "missing".
#pragma once

#include <QAction>
#include <QWidget>

#include <string>

namespace zarvet::test {

inline std::string EnabledState(const QWidget& window, const QString& name) {
  if (const auto* action = window.findChild<QAction*>(name)) return action->isEnabled() ? "on" : "off";
  if (const auto* widget = window.findChild<QWidget*>(name)) return widget->isEnabled() ? "on" : "off";
  return "missing";
}

}  // namespace zarvet::test
