// The demo's screenshot, taken inside the application: once the main window shows its first page
// of priced jobs, sorted by cost, the picture the display server shows of it goes to a PNG, and what a test
// checks instead of pixels to a text file; then the application quits through File, Quit.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

class MainWindowGrab : public QObject {
  Q_OBJECT
 public:
  // Does nothing when `path` is empty.
  MainWindowGrab(const QString& path, const QString& textPath, QObject* parent = nullptr);

  // The text file's contents: the platform, the window's size, its named widgets, the table's drawn
  // rows under their column titles (tab-separated) and the status line.
  static QString Describe(QWidget* window);

 private:
  void Check();
  bool Grab(QWidget* window);

  QString m_path, m_textPath;
  QTimer m_timer;
  QElapsedTimer m_waited;
  int m_readyTicks = 0;
  bool m_sorted = false;
};
