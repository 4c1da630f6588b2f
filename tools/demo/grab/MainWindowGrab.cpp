#include "MainWindowGrab.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QWindow>

#include <cstdio>

#include "WidgetGrab.h"

namespace {

constexpr int kTickMs = 100;
constexpr int kGiveUpMs = 60000;

QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("CMAppMainWindow")) return w;
  return nullptr;
}

// The window shows, the job table holds its first page and the status line counts the jobs.
bool Ready(QWidget* window) {
  if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed()) return false;
  const auto* table = window->findChild<QTableView*>(QStringLiteral("jobCostTableView"));
  const auto* status = window->findChild<QLabel*>(QStringLiteral("selectedJobs"));
  return table && table->model() && table->model()->rowCount() > 0 && status && !status->text().isEmpty();
}

// The rows the view draws in its viewport, every shown column in the view's order.
QString DrawnRows(const QTableView* table, const QString& title, const QString& rowTitle) {
  const QAbstractItemModel* model = table->model();
  const QHeaderView* header = table->horizontalHeader();
  QList<int> columns;
  for (int v = 0; v < header->count(); ++v)
    if (!header->isSectionHidden(header->logicalIndex(v))) columns << header->logicalIndex(v);
  QStringList cells;
  for (int c : columns) cells << model->headerData(c, Qt::Horizontal).toString();
  QString text = title + QStringLiteral(": ") + cells.join('\t') + '\n';
  const int first = table->rowAt(0);
  int last = table->rowAt(table->viewport()->height() - 1);
  if (last < 0) last = model->rowCount() - 1;
  for (int r = first; first >= 0 && r <= last; ++r) {
    cells.clear();
    for (int c : columns) cells << model->index(r, c).data().toString();
    text += rowTitle + QStringLiteral(": ") + cells.join('\t') + '\n';
  }
  return text;
}

// Database order lists the jobs printer by printer, so the first page's drawn rows would all be the
// first printer's. A click on the "Cost" header, as a user comparing costs makes, mixes both.
bool SortByCost(QWidget* window) {
  auto* table = window->findChild<QTableView*>(QStringLiteral("jobCostTableView"));
  QHeaderView* header = table ? table->horizontalHeader() : nullptr;
  for (int c = 0; header && c < header->count(); ++c) {
    if (!table->model()->headerData(c, Qt::Horizontal).toString().startsWith(QLatin1String("Cost"))) continue;
    emit header->sectionClicked(c);
    return true;
  }
  return false;
}

}  // namespace

MainWindowGrab::MainWindowGrab(const QString& path, const QString& textPath, QObject* parent)
    : QObject(parent), m_path(path), m_textPath(textPath) {
  if (m_path.isEmpty() || m_textPath.isEmpty()) return;
  m_timer.setInterval(kTickMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
  m_timer.start();
  m_waited.start();
}

QString MainWindowGrab::Describe(QWidget* window) {
  QString text = QStringLiteral("platform: %1\n").arg(QGuiApplication::platformName());
  text += QStringLiteral("window: %1x%2\n").arg(window->width()).arg(window->height());
  text += zarvet::test::DescribeWidget(window);
  // The printer list first: it names every printer, whatever the page shows.
  if (const auto* printers = window->findChild<QTableView*>(QStringLiteral("printerListTableView")))
    text += DrawnRows(printers, QStringLiteral("printers"), QStringLiteral("printer"));
  if (const auto* table = window->findChild<QTableView*>(QStringLiteral("jobCostTableView")))
    text += DrawnRows(table, QStringLiteral("table"), QStringLiteral("row"));
  if (const auto* status = window->findChild<QLabel*>(QStringLiteral("selectedJobs")))
    text += QStringLiteral("status: ") + status->text() + '\n';
  // Anything else shown would stand over the page in the picture.
  int shown = 0;
  for (const QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible() && w != window;
  text += QStringLiteral("other windows: %1\n").arg(shown);
  return text;
}

void MainWindowGrab::Check() {
  // A first start's notice sits over the page: its OK comes first, as the user's would.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->isVisible() || box->buttons().isEmpty()) continue;
    box->buttons().front()->click();
    m_readyTicks = 0;
    return;
  }
  QWidget* window = MainWindow();
  // Ready twice in a row: the page that was ready at the first tick has been painted since.
  m_readyTicks = Ready(window) ? m_readyTicks + 1 : 0;
  const bool giveUp = m_waited.elapsed() > kGiveUpMs;
  if (m_readyTicks < 2 && !giveUp) return;
  if (!giveUp && !m_sorted) {
    m_sorted = true;
    if (SortByCost(window)) {
      m_readyTicks = 0;
      return;
    }
    std::fprintf(stderr, "grab: the job table has no Cost column to sort by\n");
  }
  m_timer.stop();
  if (giveUp) std::fprintf(stderr, "grab: the main window did not show its first page; no screenshot\n");
  else if (!Grab(window)) std::fprintf(stderr, "grab: %s could not be written\n", qPrintable(m_path));
  // The quit a user chooses, so the window's state is stored as then.
  if (QAction* quit = window ? window->findChild<QAction*>(QStringLiteral("menuItem103")) : nullptr) quit->trigger();
  else QApplication::exit(1);
}

bool MainWindowGrab::Grab(QWidget* window) {
  window->repaint();
  QScreen* screen = window->windowHandle()->screen();
  // What the display server shows, not what the widget would render.
  const QPixmap picture = screen ? screen->grabWindow(window->winId()) : QPixmap();
  if (picture.isNull() || !picture.save(m_path, "PNG")) return false;
  QFile file(m_textPath);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Describe(window).toUtf8()) > 0;
}
