// The preferences window's behaviour: the model's record edited through its setters (the widget's
// controls call them), the column list reordered here, the dependent menus enabled, and the
// commit, discard, import and export of the settings. The window ends through closed(code): 1
// when the stored settings may have changed, 0 when nothing was committed.
//
// An import replaces every user setting (also language, saved filters and widths), which the
// model's backup cannot undo: the settings are kept in a private copy on opening and after each
// export's commit, and a Cancel after an import stores that copy again. Without a usable copy
// the backup is written back and the window ends with 1, so the main window reads the settings
// again.
#pragma once

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <memory>

#include "CMPreferencesSnapshot.h"
#include "CMPreferencesWindowModel.h"

class IAlerts;
class IFacade;
class IFileDialogs;

class CMPreferencesWindowController : public QObject {
  Q_OBJECT

 public:
  // The twelve fields whose change marks the window changed, in their order.
  static const QStringList& observedKeys();

  // Null model: one over the stored settings (read at once).
  CMPreferencesWindowController(IFacade& facade, IAlerts& alerts, IFileDialogs& files,
                                std::unique_ptr<CMPreferencesWindowModel> model = nullptr, QObject* parent = nullptr);
  ~CMPreferencesWindowController() override;

  CMPreferencesWindowModel& windowModel() { return *m_model; }

  // The window has loaded: titles, lists, the whole window, then change tracking and the copy.
  void windowDidLoad();

  // ---- state ----
  bool isChange() const { return m_isChange; }
  bool isImport() const { return m_isImport; }
  bool isFixed() const { return m_fixed; }
  int closeCode() const { return m_closeCode; }
  bool tabulationStartDateStatus() const { return m_tabulationStartDateStatus; }
  bool isIndividual() const { return m_isIndividual; }
  const QString& importFilePath() const { return m_importFilePath; }
  const QString& exportFilePath() const { return m_exportFilePath; }
  const QList<CMConfigArrayData>& startDateRows() const { return m_startDateRows; }
  const QList<CMConfigLengthAreaArrayData>& widthRows() const { return m_widthRows; }
  const QList<CMConfigLengthAreaArrayData>& heightRows() const { return m_heightRows; }
  const QList<CMConfigLengthAreaArrayData>& areaRows() const { return m_areaRows; }
  // The column list being edited and its selection (-1 for none).
  const QList<CMCategorysData>& categories() const { return m_categories; }
  int selectedCategory() const { return m_selectedCategory; }
  void setSelectedCategory(int row);
  // The first column's fixed width; 0 leaves the column alone.
  double fixedFirstColumnWidth() const { return m_fixedFirstColumnWidth; }
  double firstColumnMinimumWidth() const { return m_firstColumnMinimumWidth; }
  void setFirstColumnMinimumWidth(double width) { m_firstColumnMinimumWidth = width; }
  // A title of the title table by its property name (windowTitle, okButtonTitle, viewTabTitle, ...).
  QString title(const QString& property) const { return m_titles.value(property); }

  // ---- actions ----
  void upOne();
  void downOne();
  void changeCategoryStatus(int row, bool shown);
  void changeSpanButton();
  void changeLengthFormatButton();
  void ok();
  void cancel();
  // The close box: the answer of cancelProcess; closing follows when true.
  bool windowShouldClose();
  void importPreferences();
  void exportPreferences();
  // The window goes: change tracking ends (once).
  void windowWillClose();

 signals:
  // The window closes with this code.
  void closed(int code);
  // The lists, choices or enabled states changed as a whole: the widget shows them again.
  void uiChanged();
  // The column at this row is to be scrolled into view.
  void scrollToCategory(int row);

 private:
  bool cancelProcess();
  void addObserver();
  void removeObserver();
  void updateUI();
  void changetabulationStartDateList();
  void changeUnitSettingsListContentsAndEnabled();
  void MoveCategory(int from, int to);
  void Close();

  IFacade& m_facade;
  IAlerts& m_alerts;
  IFileDialogs& m_files;
  std::unique_ptr<CMPreferencesWindowModel> m_model;
  CMPreferencesSnapshot m_snapshot;
  QMetaObject::Connection m_observer;
  QMap<QString, QString> m_titles;
  QList<CMCategorysData> m_categories;
  int m_selectedCategory = -1;
  QList<CMConfigArrayData> m_startDateRows;
  QList<CMConfigLengthAreaArrayData> m_widthRows, m_heightRows, m_areaRows;
  double m_fixedFirstColumnWidth = 0, m_firstColumnMinimumWidth = 0;
  bool m_isChange = false, m_isImport = false, m_fixed = false;
  // The stored settings may differ from what the main window read although nothing was committed
  // (a copy that could not be kept or restored).
  bool m_mustReread = false;
  int m_closeCode = 0;
  bool m_tabulationStartDateStatus = false, m_isIndividual = false;
  bool m_closing = false;
  QString m_importFilePath, m_exportFilePath;
};
