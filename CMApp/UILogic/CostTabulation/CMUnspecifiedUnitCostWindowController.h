// The list of unit prices a tabulation found missing: one row per price (printer, kind, what is
// missing), replaced from outside, and Copy of the selected rows as tab-separated lines.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class CMUnspecifiedUnitCostWindowController : public QObject {
  Q_OBJECT
 public:
  explicit CMUnspecifiedUnitCostWindowController(QObject* parent = nullptr);

  // Texts; set once the window has loaded.
  void windowDidLoad();
  QString windowTitle, unspecifiedUnitCostDescription, closeButtonTitle, printerColumnTitle, typeColumnTitle,
      detailColumnTitle;

  // Dictionaries with "printerName", "type" and "detail"; the selection is cleared.
  void setUnitCosts(const QVariantList& rows);
  const QVariantList& unitCosts() const { return m_rows; }
  // Selected rows in the order the user chose them; rows outside the list are dropped.
  void setSelectionIndexes(const QList<int>& rows);
  const QList<int>& selectionIndexes() const { return m_selection; }

  // The selected rows as "printer\ttype\tdetail" lines joined by "\n"; "" for none.
  QString copyText() const;
  // Puts copyText() on the clipboard.
  void copy();
  void closeWindow() { emit closeRequested(); }

 signals:
  void unitCostsChanged();
  void closeRequested();

 private:
  QVariantList m_rows;
  QList<int> m_selection;
};
