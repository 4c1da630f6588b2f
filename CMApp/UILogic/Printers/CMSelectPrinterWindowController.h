// The import selection sheet's behaviour: the printers read from a file, each with a check box
// kept in its row ("checked"); Add drops the unticked ones from the core's import list and hands
// back the ticked ones, Cancel drops the whole import list.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class IPrinterFacade;

class CMSelectPrinterWindowController : public QObject {
  Q_OBJECT
 public:
  explicit CMSelectPrinterWindowController(IPrinterFacade& facade, QObject* parent = nullptr);

  QString windowTitle() const;
  QString selectPrinterDescription() const;
  QString printerListTitle() const;
  QString printerColumnTitle() const;
  QString serialNumberColumnTitle() const;
  QString connectionColumnTitle() const;
  QString addButtonTitle() const;
  QString cancelButtonTitle() const;

  void windowDidLoad();
  const QList<QVariantMap>& rows() const { return m_rows; }
  void setDisplayOrder(std::function<QList<int>()> order) { m_displayOrder = std::move(order); }
  void selectPrinter(int row, bool on);
  bool isSelectedPrinter() const { return m_isSelectedPrinter; }
  QList<QVariantMap> importedPrinterInfos() const { return m_importedPrinterInfos; }
  long long resultCode() const { return m_resultCode; }

  void addPrinter();
  void cancelSelection();

 signals:
  void rowsChanged();
  void stateChanged();
  void closeRequested(int code);

 private:
  void updateControl();
  void DeleteImport(const char* printerID);

  IPrinterFacade& m_facade;
  std::function<QList<int>()> m_displayOrder;
  QList<QVariantMap> m_rows, m_importedPrinterInfos;
  bool m_isSelectedPrinter = false;
  long long m_resultCode = 0;
};
