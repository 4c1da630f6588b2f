// The navigation toolbar's state: the page buttons' label, the page text and whether the bar is
// shown. Its buttons call the main window's page moves.
#pragma once

#include <QObject>
#include <QString>

class CMAppMainWindowController;

class CMNavigationToolBarViewController : public QObject {
  Q_OBJECT
 public:
  explicit CMNavigationToolBarViewController(QObject* parent = nullptr);

  void setMainWindowController(CMAppMainWindowController* owner) { m_mainWindowController = owner; }
  const QString& movePagesTitle() const { return m_movePagesTitle; }
  const QString& pages() const { return m_pages; }
  void setPages(const QString& pages);
  bool visible() const { return m_visible; }
  void setVisible(bool on);

  void moveTopPage();
  void movePreviousPage();
  void moveNextPage();
  void moveLastPage();

 signals:
  void changed();

 private:
  CMAppMainWindowController* m_mainWindowController = nullptr;
  QString m_movePagesTitle;
  QString m_pages;
  bool m_visible = false;
};
