/*
 * Sets up a read-only, row-selecting table and turns keys and right clicks into requests for
 * others: a signal for copying, a shared notification for Enter, a popped-up menu.
 */
#include "CMTableView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include "CMNotifier.h"

CMTableView::CMTableView(QWidget* parent) : QTableView(parent) {
  setSortingEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Taken from the font at construction: a 16-pixel font height gives 20-pixel rows.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setSectionsClickable(true);
}

void CMTableView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    emit copyRequested();
    event->accept();
    // Returns before the base class, whose own copy handling would put the current cell's text on
    // the clipboard.
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    CMNotifier::shared()->post(QString::fromLatin1(kEnterNotification));
  QTableView::keyPressEvent(event);
}

void CMTableView::contextMenuEvent(QContextMenuEvent* event) {
  if (m_contextualMenu && m_enableContextualMenu) m_contextualMenu->popup(event->globalPos());
  // Accepted even when no menu is shown, so the click does not travel on to the parent widget.
  event->accept();
}
