// The job-log acquisition status window: the printers whose job logs could not be fetched, when
// and why, and Confirm, which tells the core the user has seen them. It always ends with 1.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class IClock;
class IPrinterInformationFacade;

class CMJobLogAcquisitionStatusWindowController : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Row {
    QString printerName, happenDateTime, detail;
  };
  CMJobLogAcquisitionStatusWindowController(IPrinterInformationFacade& facade, const IClock& clock,
                                            QObject* parent = nullptr);

  // Texts and the rows.
  void windowDidLoad();
  void confirm();
  int windowWillClose() const { return 1; }
  // "<text of the code>(<detail as stored>)"; "Unknown Error." alone without a detail.
  static QString detailString(const QString& detail);

  const std::vector<Row>& rows() const { return m_rows; }
  bool confirmButtonEnabled() const { return m_confirmEnabled; }

  QString windowTitle, acquisitionStatusDescription, acquisitionStatusTitle, confirmButtonTitle, closeButtonTitle,
      printerColumnTitle, timeOfErrorColumnTitle, detailsColumnTitle;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  void confirmButtonEnabledChanged(bool enabled);

 private:
  IPrinterInformationFacade& m_facade;
  const IClock& m_clock;
  std::vector<Row> m_rows;
  bool m_confirmEnabled = true;
};
