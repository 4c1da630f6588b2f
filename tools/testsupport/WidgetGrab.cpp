/*
 * Turns a window into a text description and saves it beside a PNG of the same base name.
 * GrabWidget builds on DescribeWidget and returns the same text that it writes, so a test can
 * compare the result without reading the file back.
 */
#include "WidgetGrab.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>

#ifndef TEST_ARTEFACTS_DIR
// Applies only when the build defines no folder; being relative, it depends on the working
// directory.
#define TEST_ARTEFACTS_DIR "test-artefacts"
#endif

namespace zarvet::test {
namespace {

// The window test comes first, so a top-level label or button reports its window title. Kinds not
// handled here give an empty text.
QString TextOf(const QWidget* w) {
  if (w->isWindow()) return w->windowTitle();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

QString Line(const QWidget* w) {
  return w->objectName() + " " + w->metaObject()->className() + " \"" + TextOf(w) + "\"";
}

}  // namespace

QString ArtefactsFolder() {
  // An empty variable counts as unset.
  const QString chosen = qEnvironmentVariable("ZARVET_TEST_ARTEFACTS");
  return chosen.isEmpty() ? QString::fromUtf8(TEST_ARTEFACTS_DIR) : chosen;
}

QString DescribeWidget(const QWidget* window) {
  QString text = Line(window) + "\n";
  // Names starting with "qt_" belong to Qt's internal widgets and are left out along with unnamed
  // ones.
  for (const QWidget* child : window->findChildren<QWidget*>())
    if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_")) text += Line(child) + "\n";
  return text;
}

QString GrabWidget(QWidget* window, const QString& name) {
  QDir().mkpath(ArtefactsFolder());
  const QString base = ArtefactsFolder() + "/" + name;
  QString description = DescribeWidget(window);
  const QPixmap picture = window->grab();
  // The note is added before the text file is written, so the file and the returned description
  // agree.
  if (picture.isNull() || !picture.save(base + ".png", "PNG")) description += "(no picture could be taken)\n";
  QFile file(base + ".txt");
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) QTextStream(&file) << description;
  return description;
}

}  // namespace zarvet::test
