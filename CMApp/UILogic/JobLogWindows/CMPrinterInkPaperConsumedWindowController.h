// The consumption window of one printer: item and amount rows (the amount with the configured
// decimal mark) and the copy of selected rows as tab-separated lines.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVariantList>

#include <vector>

class CMPrinterInkPaperConsumedWindowController : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Row {
    QString quantityConsumed, consumedValue;
  };
  CMPrinterInkPaperConsumedWindowController(const QVariantList& inkPaperConsumedData, const QString& printerName,
                                            const QString& decimalMark, QObject* parent = nullptr);

  void windowDidLoad();
  // The rows at `selected` (in that order), "item<TAB>value", one line feed between them.
  QString copy(const std::vector<int>& selected) const;
  int windowWillClose() const { return 0; }

  const std::vector<Row>& rows() const { return m_rows; }
  QString windowTitle, inkPaperConsumedDescription, quantityConsumedColumnTitle, consumedValueColumnTitle,
      closeButtonTitle;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QVariantList m_consumedInfoList;
  QString m_printerName, m_decimalMark;
  std::vector<Row> m_rows;
};
