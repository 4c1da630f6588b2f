/*
 * Builds the settings dialog for one printer from values its controller has already loaded. Edits
 * are written to the controller as they happen, so the buttons pass no data and simply start its
 * authentication test, registration or cancel. The controller alone ends the dialog, through
 * closeRequested.
 */
#include "CMAdvancedSettingsPrinterWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMAdvancedSettingsPrinterWindowController.h"
#include "CMFieldFormatter.h"
#include "CMProgressWindowPresenter.h"
#include "CMTextFiledFormatter.h"


CMAdvancedSettingsPrinterWindow::CMAdvancedSettingsPrinterWindow(IPrinterFacade& facade, IAlerts& alerts,
                                                                 const QVariantMap& printerInfo, QWidget* parent)
    : QDialog(parent), m_controller(new CMAdvancedSettingsPrinterWindowController(facade, alerts)) {
  // Makes the window the owner, since the controller is created without a parent.
  m_controller->setParent(this);
  // The printer data goes in first, then windowDidLoad, and both come before the widgets: the
  // fields below take their first text and check state from the controller once, as they are
  // built.
  m_controller->setPrinterInfo(printerInfo);
  m_controller->windowDidLoad();
  // Progress windows are opened with this dialog as parent rather than the main window.
  m_controller->setShowProgress([this](CMProgressWindowController& progress) { ShowProgressWindow(progress, this); });
  setObjectName("CMAdvancedSettingsPrinterWindow");
  setWindowTitle(m_controller->windowTitle());
  auto* description = new QLabel(m_controller->advancedSettingsDescription(), this);
  description->setObjectName("advancedSettingsDescription");
  auto* name = new QLineEdit(m_controller->printerName(), this);
  name->setObjectName("printerNameTextField");
  // The field is the validator's parent, so both go together.
  name->setValidator(CMNewFieldFormatter(CMFieldKind::PrinterName, name));
  auto* serial = new QLabel(m_controller->serialNumber(), this);
  serial->setObjectName("serialNumber");
  auto* schedule = new QCheckBox(m_controller->jobLogAcquisitionButtonTitle(), this);
  schedule->setObjectName("jobLogAcquisitionButton");
  schedule->setChecked(m_controller->isJobLogAcquisition());
  auto* password = new QLineEdit(m_controller->password(), this);
  password->setObjectName("passwordTextField");
  password->setEchoMode(QLineEdit::Password);
  auto* test = new QPushButton(m_controller->authenticationTestButtonTitle(), this);
  test->setObjectName("authenticationTestButton");
  // Push buttons in a QDialog are auto-default unless told otherwise. With this one and Cancel
  // switched off, Return goes to Register.
  test->setAutoDefault(false);
  auto* registerButton = new QPushButton(m_controller->registerButtonTitle(), this);
  registerButton->setObjectName("registerButton");
  auto* cancel = new QPushButton(m_controller->cancelButtonTitle(), this);
  cancel->setObjectName("cancelButton");
  cancel->setAutoDefault(false);

  auto* form = new QFormLayout;
  form->addRow(m_controller->printerNameTitle(), name);
  form->addRow(m_controller->serialNumberTitle(), serial);
  form->addRow(m_controller->scheduledAcquisitionSettingsTitle(), schedule);
  auto* authentication = new QLabel(m_controller->authenticationTitle(), this);
  authentication->setObjectName("authenticationTitle");
  // The field and its test button share one form row; the stretch of 1 gives the spare width to
  // the field.
  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(password, 1);
  passwordRow->addWidget(test);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(registerButton);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addLayout(form);
  layout->addWidget(authentication);
  auto* passwordForm = new QFormLayout;
  passwordForm->addRow(m_controller->passwordTitle(), passwordRow);
  layout->addLayout(passwordForm);
  layout->addLayout(buttons);

  // Connected after the field was filled, so the first value is not written back. textChanged also
  // reports changes made by code, which keeps the controller equal to the field.
  connect(name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setPrinterName(text); });
  connect(schedule, &QCheckBox::toggled, this, [this](bool on) { m_controller->setJobLogAcquisition(on); });
  connect(password, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setPassword(text); });
  connect(test, &QPushButton::clicked, m_controller, &CMAdvancedSettingsPrinterWindowController::authenticationTest);
  connect(registerButton, &QPushButton::clicked, m_controller,
          &CMAdvancedSettingsPrinterWindowController::registerPrinter);
  connect(cancel, &QPushButton::clicked, m_controller, &CMAdvancedSettingsPrinterWindowController::cancelSettings);
  // Uses done because reject only asks the controller to cancel and would not end the dialog.
  connect(m_controller, &CMAdvancedSettingsPrinterWindowController::closeRequested, this,
          [this](int code) { done(code); });
}

// QDialog sends both Esc and its default close event here, so no closeEvent override is needed.
// The base version is not called, and the dialog stays until closeRequested arrives.
void CMAdvancedSettingsPrinterWindow::reject() { m_controller->cancelSettings(); }
