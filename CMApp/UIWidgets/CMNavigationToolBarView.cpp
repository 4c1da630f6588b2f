/*
 * Shows four page buttons around the page text and keeps that text current. Each button is handed
 * its tag and the main window's controller, and this view connects no click itself. Refresh()
 * reads both labels again when the toolbar's controller changes, when the main controller reports
 * a new page position, and once at construction.
 */
#include "CMNavigationToolBarView.h"

#include <QHBoxLayout>
#include <QLabel>

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "CMToolbarButton.h"

CMNavigationToolBarView::CMNavigationToolBarView(CMAppMainWindowController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_title(new QLabel(this)), m_pages(new QLabel(this)) {
  setObjectName(QStringLiteral("CMNavigationToolBarView"));
  m_title->setObjectName(QStringLiteral("movePagesTitle"));
  m_pages->setObjectName(QStringLiteral("pages"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(m_title);
  // The main window enables the buttons by their tags.
  const auto button = [&](int tag, const char* name, const char* text) {
    auto* b = new CMToolbarButton(tag, controller, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    layout->addWidget(b);
  };
  // Each call appends to the layout at once, so the page text added between 4032 and 4033 sits in
  // the middle.
  button(4031, "moveTopPageButton", "|<");
  button(4032, "movePreviousPageButton", "<");
  layout->addWidget(m_pages);
  button(4033, "moveNextPageButton", ">");
  button(4034, "moveLastPageButton", ">|");
  layout->addStretch(1);
  connect(&controller.navigationToolBarViewController(), &CMNavigationToolBarViewController::changed, this,
          [this] { Refresh(); });
  connect(&controller, &CMAppMainWindowController::pagePositionChanged, this, [this] { Refresh(); });
  Refresh();
}

void CMNavigationToolBarView::Refresh() {
  const CMNavigationToolBarViewController& bar = m_controller.navigationToolBarViewController();
  m_title->setText(bar.movePagesTitle());
  m_pages->setText(bar.pages());
}
