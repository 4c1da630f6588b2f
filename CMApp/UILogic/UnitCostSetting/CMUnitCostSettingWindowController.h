// The unit-cost window: ink, media and other-cost tabs over a working copy of the chosen printers'
// prices, and the commands OK, Cancel, Acquire printer information, Import, Export and Copy.
// Edits stay in the working copy until OK, Export or Copy commits them; every close discards the
// working copy. The widget (CMUnitCostSettingWindow) shows the tabs, passes the commands on, and
// closes with the code windowClosed carries.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "CMPrinter.h"
#include "CMUnitCostSettingInkViewController.h"
#include "CMUnitCostSettingMediaViewController.h"
#include "CMUnitCostSettingOtherViewController.h"
#include "CMUnitCostSettingWindowModel.h"
#include "IClock.h"

class CMProgressWindowController;
class IAlerts;
class IConfig;
class IFileDialogs;
class IUnitCostFacade;

class CMUnitCostSettingWindowController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kInkTab = 0, kMediaTab = 1, kOtherTab = 2;
  // Results of updatePrinterInfo.
  static constexpr int kPrinterInfoDone = 0, kPrinterInfoCancelled = 3, kPrinterInfoFailed = -1;

  CMUnitCostSettingWindowController(IUnitCostFacade& facade, IAlerts& alerts, IFileDialogs& files,
                                    const IConfig& config, const IClock& clock = SystemClock::shared(),
                                    QObject* parent = nullptr);
  ~CMUnitCostSettingWindowController() override;

  // The opener's model replaces the empty one made with the controller.
  void setModel(std::unique_ptr<CMUnitCostSettingWindowModel> model);
  CMUnitCostSettingWindowModel& model() { return *m_model; }

  // ---- hooks of the widget and the opener (all optional) ----------------------------------------
  // Ends the edit in progress in every tab's table, handing a typed value to its tab.
  void setEndEditing(std::function<void()> endEditing) { m_endEditing = std::move(endEditing); }
  // Shows a progress window for the session this controller runs.
  void setProgressShower(std::function<void(CMProgressWindowController&)> shower) {
    m_progressShower = std::move(shower);
  }
  // Opens the copy sheet window-modally (its end calls copySheetDidEnd); `isChange` is the window's
  // change state when it opens.
  void setCopySheetOpener(std::function<void(bool isChange)> opener) { m_copySheetOpener = std::move(opener); }
  // Held from load (or from now, when the window has loaded) to close: the main window's timers
  // stand still meanwhile, so that nothing else enters the facade while this window or its
  // worker does.
  void setTimerPause(std::function<void()> pause, std::function<void()> resume);

  // ---- the window ---------------------------------------------------------------------------------
  // Builds the tabs from the printers' prices, the title, the Export state, the focus, and
  // starts observing the printer-information notification.
  void windowDidLoad();
  CMUnitCostSettingInkViewController& inkViewController() { return *m_ink; }
  CMUnitCostSettingMediaViewController& mediaViewController() { return *m_media; }
  CMUnitCostSettingOtherViewController& otherViewController() { return *m_other; }
  CMUnitCostSettingViewController& tabController(int tab);
  int selectedTab() const { return m_selectedTab; }
  void selectTab(int tab);
  const QString& title() const { return m_model->title(); }
  bool isEnableExport() const { return m_isEnableExport; }
  bool isChange() const { return m_isChange; }
  int closeCode() const { return m_closeCode; }
  bool isClosed() const { return m_closed; }

  // ---- commands -------------------------------------------------------------------------------------
  void ok();
  void cancel();
  // The close box and Esc: closes (code unchanged) unless the discard question keeps it open.
  void closeBox();
  void printerInfo();
  void importUnitCost();
  void exportUnitCost();
  void copyUnitCost();
  void copySheetDidEnd(int returnCode);
  // Acquires the printers' information under a progress window: the queries on a worker, one at a
  // time in list order, the reload on this thread. 0 done, 3 cancelled, -1 some printer failed.
  int updatePrinterInfo(const QList<CMPrinter>& printers);

  bool isUnitCostChange() const;
  // Errors stop (message, tab and row shown); warnings are shown and let the command go on.
  bool checkUnitCostSetting();
  // YES when nothing changed or the user agrees to discard the changes.
  bool cancelProcess();
  bool windowShouldClose() { return cancelProcess(); }
  void setUpFocusLists();
  void printerInfoUpdatedNotification();

 signals:
  void selectedTabChanged(int tab);
  // The window closes with this code (after the working copy was discarded).
  void windowClosed(int code);

 private:
  void EndEditing();
  void Close();
  void WindowWillClose();
  void Committed();

  IUnitCostFacade& m_facade;
  IAlerts& m_alerts;
  IFileDialogs& m_files;
  const IConfig& m_config;
  const IClock& m_clock;
  std::unique_ptr<CMUnitCostSettingWindowModel> m_model;
  std::unique_ptr<CMUnitCostSettingInkViewController> m_ink;
  std::unique_ptr<CMUnitCostSettingMediaViewController> m_media;
  std::unique_ptr<CMUnitCostSettingOtherViewController> m_other;
  std::function<void()> m_endEditing, m_pause, m_resume;
  std::function<void(CMProgressWindowController&)> m_progressShower;
  std::function<void(bool)> m_copySheetOpener;
  QMetaObject::Connection m_notification;
  bool m_isChange = false;
  bool m_isEnableExport = true;
  bool m_committed = false;
  bool m_paused = false;
  bool m_closed = false;
  int m_closeCode = 0;
  int m_selectedTab = kInkTab;
};
