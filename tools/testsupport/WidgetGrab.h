// Keeps a picture of a window as a test artefact (a PNG under build/test-artefacts, or
// $ZARVET_TEST_ARTEFACTS) and describes
// what the test checks instead of pixels: objectName, class and text of the window and of every
// named child.
#pragma once

#include <QString>

class QWidget;

namespace zarvet::test {

// One line per widget: "<objectName> <class> \"<text>\"" (the window's title as its text); the
// window first, then its named children in creation order.
QString DescribeWidget(const QWidget* window);
// Writes <artefacts>/<name>.png and <name>.txt (the description); the description. The PNG is
// left out (and said so in the description) when the grab fails.
QString GrabWidget(QWidget* window, const QString& name);
// The folder the artefacts go to.
QString ArtefactsFolder();

}  // namespace zarvet::test
