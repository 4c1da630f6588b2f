/*
 * Builds the dialog that picks a source printer, the target printers and the kinds of cost to
 * copy, and passes each choice on to its controller. The pop-up and the check boxes first change
 * the controller and then call showControlState, so the OK button follows the controller's own
 * judgement and the widgets hold no rules. Start values are put into the widgets before their
 * signals are connected, so filling them sends nothing back. OK ends the dialog just when the
 * controller's ok() succeeds.
 */
#include "CMUnitCostSettingCopyWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

CMUnitCostSettingCopyWindow::CMUnitCostSettingCopyWindow(IUnitCostFacade& facade, IAlerts& alerts,
                                                         std::function<void()> commitWindow, bool isChange,
                                                         QWidget* parent)
    : QDialog(parent), m_controller(facade, alerts, std::move(commitWindow)) {
  setObjectName(QStringLiteral("CMUnitCostSettingCopyWindow"));
  setWindowModality(Qt::WindowModal);
  // The pending-edits flag goes in before windowDidLoad, and the model is read after both, since
  // the labels, the printer list and the start index below come from the loaded state.
  m_controller.setIsChange(isChange);
  m_controller.windowDidLoad();
  const CMUnitCostSettingCopyWindowModel& model = m_controller.model();

  auto* description = new QLabel(model.description, this);
  description->setObjectName(QStringLiteral("descriptionLabel"));
  description->setWordWrap(true);
  auto* sourceLabel = new QLabel(model.srcPrinterTitle, this);
  sourceLabel->setObjectName(QStringLiteral("srcPrinterLabel"));
  auto* source = new QComboBox(this);
  source->setObjectName(QStringLiteral("srcPrinterPopUp"));
  for (const CMUnitCostSettingCopyModel& printer : model.printerList()) source->addItem(printer.printerName());
  // Set before the connection below, so the initial choice does not come back as a selectPrinter
  // call. The explicit index matters because a combo box selects item 0 by itself when its first
  // item is added.
  source->setCurrentIndex(m_controller.selectedSrcPrinterIndex());
  connect(source, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_controller.selectPrinter(index);
    showControlState();
  });

  auto* targetsLabel = new QLabel(model.dstPrinterTitle, this);
  targetsLabel->setObjectName(QStringLiteral("dstPrinterLabel"));
  auto* table = new QTableView(this);
  table->setObjectName(QStringLiteral("printerTableView"));
  table->setModel(&m_controller.printerTable());
  table->verticalHeader()->hide();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  const QFontMetrics metrics(QApplication::font());
  // The controller works out the column width; the dialog only supplies a way to measure a name in
  // the application font. Using the result as both minimum and maximum pins the column: with 180,
  // the header has no other width to take.
  const int width = m_controller.adjustTableColumnWidth(
      [&metrics](const QString& name) { return metrics.horizontalAdvance(name); });
  table->horizontalHeader()->setMinimumSectionSize(width);
  table->horizontalHeader()->setMaximumSectionSize(width);
  table->setColumnWidth(0, width);
  // Rows are changed through the table model, so dataChanged is the sign that the OK button's
  // state must be worked out again.
  connect(&m_controller.printerTable(), &QAbstractItemModel::dataChanged, this,
          &CMUnitCostSettingCopyWindow::showControlState);

  auto* kinds = new QGroupBox(model.targetItemTitle, this);
  kinds->setObjectName(QStringLiteral("targetItemGroup"));
  auto* kindsLayout = new QHBoxLayout(kinds);
  // Each row pairs a check box with a pointer to the controller's setter, so one loop can wire all
  // three kinds.
  const struct {
    const char* name;
    QString title;
    bool on;
    void (CMUnitCostSettingCopyWindowController::*set)(bool);
  } switches[] = {
      {"inkCheckBox", model.targetItemInkTitle, m_controller.inkUnitCostCopyStatus(),
       &CMUnitCostSettingCopyWindowController::setInkUnitCostCopyStatus},
      {"paperCheckBox", model.targetItemMediaTitle, m_controller.paperUnitCostCopyStatus(),
       &CMUnitCostSettingCopyWindowController::setPaperUnitCostCopyStatus},
      {"otherCheckBox", model.targetItemOtherTitle, m_controller.otherUnitCostCopyStatus(),
       &CMUnitCostSettingCopyWindowController::setOtherUnitCostCopyStatus},
  };
  for (const auto& s : switches) {
    auto* box = new QCheckBox(s.title, kinds);
    box->setObjectName(QString::fromLatin1(s.name));
    box->setChecked(s.on);
    // Copied because the handler runs after the constructor has returned, when switches and s no
    // longer exist.
    const auto set = s.set;
    connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
      (m_controller.*set)(on);
      showControlState();
    });
    kindsLayout->addWidget(box);
  }

  auto* cancel = new QPushButton(model.cancelButtonTitle, this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_ok = new QPushButton(model.okButtonTitle, this);
  m_ok->setObjectName(QStringLiteral("okButton"));
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, [this] {
    // A false from ok() leaves the dialog open; the return code is read only after success.
    if (m_controller.ok()) done(m_controller.returnCode());
  });

  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(sourceLabel);
  sourceRow->addWidget(source, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addLayout(sourceRow);
  layout->addWidget(targetsLabel);
  layout->addWidget(table);
  layout->addWidget(kinds);
  layout->addLayout(buttons);
  showControlState();
}

// Needs m_ok, so it must not run before the constructor has created the button.
void CMUnitCostSettingCopyWindow::showControlState() { m_ok->setEnabled(m_controller.enableExecuteButton()); }
