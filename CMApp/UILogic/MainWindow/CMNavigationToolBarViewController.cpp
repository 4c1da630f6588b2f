/*
 * Holds the page text and the visibility of the navigation bar and passes its four page moves to
 * the main window controller. The moves do nothing until setMainWindowController() has supplied
 * one. No page number is kept here, so the page text changes only through setPages().
 */
#include "CMNavigationToolBarViewController.h"

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"

CMNavigationToolBarViewController::CMNavigationToolBarViewController(QObject* parent)
    : QObject(parent), m_movePagesTitle(CMLocalizedString("IDC_PAGE_MOVE_LABEL")) {}

void CMNavigationToolBarViewController::setPages(const QString& pages) {
  m_pages = pages;
  emit changed();
}

// changed() is emitted even when the value stays the same, as in setPages().
void CMNavigationToolBarViewController::setVisible(bool on) {
  m_visible = on;
  emit changed();
}

void CMNavigationToolBarViewController::moveTopPage() {
  if (m_mainWindowController) m_mainWindowController->showFirstPage();
}
void CMNavigationToolBarViewController::movePreviousPage() {
  if (m_mainWindowController) m_mainWindowController->showPreviousPage();
}
void CMNavigationToolBarViewController::moveNextPage() {
  if (m_mainWindowController) m_mainWindowController->showNextPage();
}
void CMNavigationToolBarViewController::moveLastPage() {
  if (m_mainWindowController) m_mainWindowController->showLastPage();
}
