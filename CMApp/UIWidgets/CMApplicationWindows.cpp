/*
 * Registers, under a name for each, the functions that build the application's windows. A function
 * gets the main window and an argument, creates what its window needs and returns the window, or
 * null if there is nothing to show. Adapters to the shared data are static and serve repeated
 * openings, while controllers and file panels are made anew and go with their window. The
 * constructor adds the two plain message boxes; attachWindows adds those that need the controller
 * or the facade.
 */
#include "CMApplicationWindows.h"

#include <QMessageBox>

#include "CMAboutPanel.h"
#include "CMAppMainWindowController.h"
#include "CMCostTabulationWindow.h"
#include "CMCostTabulationWindowController.h"
#include "CMPreferencesWindow.h"
#include "CMPreferencesWindowController.h"
#include "CMPrinterManagementWindow.h"
#include "CMSpecifiedUnitCostWindow.h"
#include "CMUnitCostSettingWindow.h"
#include "CMWindowParts.h"
#include "ConfigAdapter.h"
#include "FacadeAdapter.h"
#include "PrinterFacadeAdapter.h"
#include "UnitCostFacadeAdapter.h"
#include "CMJobLogAcquisitionStatusWindow.h"
#include "CMJobLogAcquisitionStatusWindowController.h"
#include "CMJobLogFilteringWindow.h"
#include "CMJobLogFilteringWindowController.h"
#include "CMJobLogManagementWindow.h"
#include "CMJobLogManagementWindowController.h"
#include "CMLocalizedString.h"
#include "CMProgressWindow.h"
#include "CMJobPropertyWindow.h"
#include "CMJobPropertyWindowController.h"
#include "CMPrinterInkPaperConsumedWindow.h"
#include "CMResidentServiceWindow.h"
#include "CMResidentServiceWindowController.h"
#include "IResidentServiceControl.h"
#include "CMProgressWindowController.h"
#include "AlertsAdapter.h"
#include "FileDialogsAdapter.h"
#include "IClock.h"
#include "IFilterSettings.h"
#include "IJobLogManagementFacade.h"
#include "IPrinterInformationFacade.h"
#include "JobPropertyFacadeAdapter.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace {

// Gives null if the object is null or no widget; the new window then has no parent.
QWidget* ParentWidget(QObject* mainWindow) { return qobject_cast<QWidget*>(mainWindow); }

// A dialog that asks for files has file panels of its own, gone with it.
QObject* WithFilePanels(QObject* window, FileDialogsAdapter* files) {
  // destroyed is emitted by QObject's destructor, after the window's own destructor has run, so
  // its code can no longer use the panels. No other code here deletes them.
  QObject::connect(window, &QObject::destroyed, [files] { delete files; });
  return window;
}

// Created at the first call and kept until the program ends. The unit cost setting and specified
// unit cost windows share this object.
IUnitCostFacade& UnitCosts() {
  static UnitCostFacadeAdapter facade;
  return facade;
}

const IConfig& Configuration() {
  static ConfigAdapter config;
  return config;
}

IAlerts& Alerts() {
  static AlertsAdapter alerts;
  return alerts;
}

IPrinterInformationFacade& Information() {
  static PrinterInformationFacadeAdapter facade;
  return facade;
}

// A box with one OK button, window-modal over the main window.
QObject* MessageBox(QObject* mainWindow, QMessageBox::Icon icon, const QString& title, const QString& text) {
  // No standard button is requested, because the OK button is added by hand with a title from the
  // application's own strings.
  auto* box = new QMessageBox(icon, title, text, QMessageBox::NoButton, ParentWidget(mainWindow));
  box->addButton(CMLocalizedString("IDS_BUTTON_OK_M"), QMessageBox::AcceptRole);
  CMFitWindowTitle(box);
  return box;
}

}  // namespace

// These two need no controller, so they are available before attachWindows is called.
CMApplicationWindows::CMApplicationWindows() {
  attachWindow(QStringLiteral("About"), [](QObject* mainWindow, const QVariant&) {
    QObject* box = MessageBox(mainWindow, QMessageBox::Information, CMAboutPanelName(), CMAboutPanelText());
    box->setObjectName(QStringLiteral("AboutPanel"));
    return box;
  });
  attachWindow(QStringLiteral("Disclaimer"), [](QObject* mainWindow, const QVariant&) {
    return MessageBox(mainWindow, QMessageBox::Information, CMLocalizedString("IDD_CMAPP_DIALOG_CAPTION"),
                      CMLocalizedString("IDC_ESCAPE_STRING"));
  });
}

// The stored functions keep references to controller and facade and some keep this, so these
// objects must live as long as windows can be opened.
void CMApplicationWindows::attachWindows(CMAppMainWindowController& controller, IMainFacade& facade) {
  attachWindow(QStringLiteral("FilteringJobLog"), [&controller, &facade](QObject* mainWindow, const QVariant&) {
    // Kept between openings. The cost tabulation function has its own static of the same type, so
    // the two windows use separate adapter objects.
    static FilterSettingsAdapter settings;
    auto* logic = new CMJobLogFilteringWindowController(settings, facade);
    // Registers the logic with the main controller under 0; cost tabulation uses 1. It happens
    // before the window is built from that logic.
    controller.setFilterBaseDialog(logic, 0);
    auto* window = new CMJobLogFilteringWindow(logic, ParentWidget(mainWindow));
    // The window needs the logic in its constructor, so it can become the owner only afterwards.
    logic->setParent(window);
    return window;
  });
  attachWindow(QStringLiteral("JobLogManagement"), [this](QObject* mainWindow, const QVariant&) {
    static JobLogManagementFacadeAdapter facade;
    auto* files = new FileDialogsAdapter(ParentWidget(mainWindow));
    // The progress callback keeps this, since showing progress is a member of this class.
    auto* logic = new CMJobLogManagementWindowController(
        facade, Alerts(), *files, [this](CMProgressWindowController& progress) { showProgressWindow(progress); },
        SystemClock::shared());
    auto* window = new CMJobLogManagementWindow(logic, ParentWidget(mainWindow));
    logic->setParent(window);
    return WithFilePanels(window, files);
  });
  attachWindow(QStringLiteral("JobLogAcquisitionStatus"), [](QObject* mainWindow, const QVariant&) {
    auto* logic = new CMJobLogAcquisitionStatusWindowController(Information(), SystemClock::shared());
    auto* window = new CMJobLogAcquisitionStatusWindow(logic, ParentWidget(mainWindow));
    logic->setParent(window);
    return window;
  });
  // The argument is the printer's list entry; no window without consumption rows.
  attachWindow(QStringLiteral("InkPaperConsumed"), [this](QObject* mainWindow, const QVariant& printer) -> QObject* {
    // The controller is not made here: createForPrinter gets the raw parts and may return null.
    return CMPrinterInkPaperConsumedWindow::createForPrinter(
        printer.toMap(), Information(), Alerts(),
        [this](CMProgressWindowController& progress) { showProgressWindow(progress); }, SystemClock::shared(),
        ParentWidget(mainWindow));
  });
  // The argument is the chosen jobs' cache indexes; the manager gives their full rows.
  attachWindow(QStringLiteral("JobProperty"), [](QObject* mainWindow, const QVariant& chosen) -> QObject* {
    // Both results are dropped; the calls are made for their effect, before the manager is asked
    // for.
    CConfigManager::getInstance();
    CMCostCalculateManager::sharedCostCalculateManager();
    CCostCalculateManager* manager = CCostCalculateManager::getInstance();
    // Without a manager no window is opened.
    if (!manager) return nullptr;
    std::vector<std::shared_ptr<CCostCalculateManager::CJobCostListData>> rows;
    for (const QVariant& index : chosen.toList()) {
      std::shared_ptr<CCostCalculateManager::CJobCostListData> row;
      // An index the manager cannot resolve is skipped. For 4, 9 and 12, with 9 failing, two rows
      // remain, with listID 4 and 12.
      if (!manager->GetJobCostListDataForJobProperty(index.toInt(), &row) || !row) continue;
      // The manager's row carries no cache position, but the window's totals are computed from it.
      row->listID = index.toInt();
      rows.push_back(row);
    }
    static JobPropertyFacadeAdapter facade;
    auto* logic = new CMJobPropertyWindowController(facade);
    // rows is a local vector, so the pointer is good only until this function returns.
    logic->SetChooseList(&rows);
    auto* window = new CMJobPropertyWindow(logic, ParentWidget(mainWindow));
    logic->setParent(window);
    return window;
  });
  attachWindow(QStringLiteral("PrinterManagement"), [](QObject* mainWindow, const QVariant&) {
    static PrinterFacadeAdapter printers;
    auto* files = new FileDialogsAdapter(ParentWidget(mainWindow));
    // This window is given the facade and panels directly, with no controller made here.
    auto* window = new CMPrinterManagementWindow(printers, Alerts(), *files, ParentWidget(mainWindow));
    return WithFilePanels(window, files);
  });
  // The argument is the chosen printers' list entries.
  attachWindow(QStringLiteral("UnitCostSetting"), [](QObject* mainWindow, const QVariant& printers) {
    auto* files = new FileDialogsAdapter(ParentWidget(mainWindow));
    // An argument that holds no list converts to an empty one, so the window then starts with no
    // printers.
    auto* window = new CMUnitCostSettingWindow(UnitCosts(), Alerts(), *files, Configuration(), printers.toList(),
                                               ParentWidget(mainWindow));
    return WithFilePanels(window, files);
  });
  // The argument is the chosen printer's list entry.
  attachWindow(QStringLiteral("SpecifiedUnitCost"), [](QObject* mainWindow, const QVariant& printer) {
    // Asks for no files, so it needs no panels and is returned without WithFilePanels.
    return new CMSpecifiedUnitCostWindow(UnitCosts(), Configuration(), printer.toMap(), ParentWidget(mainWindow));
  });
  attachWindow(QStringLiteral("Preferences"), [](QObject* mainWindow, const QVariant&) {
    static FacadeAdapter preferences;
    auto* files = new FileDialogsAdapter(ParentWidget(mainWindow));
    auto* logic = new CMPreferencesWindowController(preferences, Alerts(), *files);
    auto* window = new CMPreferencesWindow(logic, ParentWidget(mainWindow));
    logic->setParent(window);
    return WithFilePanels(window, files);
  });
  attachWindow(QStringLiteral("CostTabulation"), [&controller, &facade](QObject* mainWindow, const QVariant&) {
    static FilterSettingsAdapter settings;
    auto* files = new FileDialogsAdapter(ParentWidget(mainWindow));
    auto* logic = new CMCostTabulationWindowController(settings, facade, Alerts(), *files);
    // Registered as 1, beside the job log filter's 0, so the main controller can tell the two
    // apart.
    controller.setFilterBaseDialog(logic, 1);
    auto* window = new CMCostTabulationWindow(logic, ParentWidget(mainWindow));
    logic->setParent(window);
    return WithFilePanels(window, files);
  });
  attachWindow(QStringLiteral("ResidentService"), [](QObject* mainWindow, const QVariant&) {
    // One service control stays for the whole run, while its controller is new for each window.
    static ResidentServiceControl service;
    auto* logic = new CMResidentServiceWindowController(service, Alerts());
    auto* window = new CMResidentServiceWindow(logic, ParentWidget(mainWindow));
    logic->setParent(window);
    return window;
  });
}

void CMApplicationWindows::showProgressWindow(CMProgressWindowController& progress) {
  // The base class handles the session first; the window is created after that.
  CMWindowFactory::showProgressWindow(progress);
  // The window lives as long as the session: it closes when the session ends.
  auto* window = new CMProgressWindow(&progress, ParentWidget(mainWindow()));
  // Closing the window deletes it, even while the session still exists.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The window is the receiver, so if it is deleted first the connection disappears with it and
  // the end of the session does not touch a dead window.
  QObject::connect(&progress, &QObject::destroyed, window, &QObject::deleteLater);
}
