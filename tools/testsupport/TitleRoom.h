// Whether a window's titles can be read whole: each title's text width (the font metrics of the
// widget's font, with the style's margins) against the room the widget gives it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zarvet::test {

// One line per title cut at the window's present size: "<where> \"<text>\" needs N, has M". The
// window title, the visible buttons, check boxes, labels, tab titles and table header sections
// of `window` and its visible child widgets are looked at (not the windows they open).
QStringList CutTitles(const QWidget* window);

}  // namespace zarvet::test
