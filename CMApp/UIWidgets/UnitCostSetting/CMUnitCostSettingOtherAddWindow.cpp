/*
 * Edits one other-cost row in a small dialog: name, unit cost and a yes/no choice. The widgets are
 * filled once from the controller's model and are not connected to it, so the model stays as
 * loaded while the user types. Pressing OK copies all three fields into the model and lets the
 * controller check them; the dialog ends only if they pass. The opener can then read the finished
 * row from the controller's model.
 */
#include "CMUnitCostSettingOtherAddWindow.h"
#include "CMWindowParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMFieldFormatter.h"
#include "CMTextFiledFormatter.h"

namespace {

// The pop-up's items are yes (1) and no (2); a row without a choice (0) shows none selected.
int ItemOfRecordType(int recordType) { return recordType == 1 || recordType == 2 ? recordType - 1 : -1; }
// The inverse of ItemOfRecordType: item 0 gives 1, item 1 gives 2, and no selection (-1) gives 0,
// so a row without a choice comes back unchanged.
int RecordTypeOfItem(int item) { return item == 0 || item == 1 ? item + 1 : 0; }

}  // namespace

CMUnitCostSettingOtherAddWindow::CMUnitCostSettingOtherAddWindow(IUnitCostFacade& facade, IAlerts& alerts,
                                                                 const IConfig& config,
                                                                 const CMUnitCostSettingOtherModel& row, int mode,
                                                                 QWidget* parent)
    : QDialog(parent), m_controller(facade, alerts, config, row, mode), m_itemName(new QLineEdit(this)),
      m_unitCost(new QLineEdit(this)), m_recodeType(new QComboBox(this)) {
  setObjectName(QStringLiteral("CMUnitCostSettingOtherAddWindow"));
  setWindowModality(Qt::WindowModal);
  // Comes before the title, the captions and the field values are read, as these are taken from
  // the loaded controller.
  m_controller.windowDidLoad();
  setWindowTitle(m_controller.windowTitle());
  CMFitWindowTitle(this);
  const CMUnitCostSettingOtherAddWindowModel& model = m_controller.model();

  m_itemName->setObjectName(QStringLiteral("itemName"));
  m_itemName->setText(model.addItem);
  m_itemName->setValidator(CMNewFieldFormatter(CMFieldKind::CostName, m_itemName));
  m_unitCost->setObjectName(QStringLiteral("unitCost"));
  m_unitCost->setValidator(CMNewFieldFormatter(CMFieldKind::Price, m_unitCost));
  m_unitCost->setText(model.addUnitCost);
  m_recodeType->setObjectName(QStringLiteral("recodeType"));
  m_recodeType->addItems({model.recordTypeYesTitle, model.recordTypeNoTitle});
  // Must follow addItems, which selects the first item of an empty box by itself; a row without a
  // choice would otherwise show yes.
  m_recodeType->setCurrentIndex(ItemOfRecordType(model.addRecodeType));

  auto* cancel = new QPushButton(model.cancelButtonTitle, this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  // Leaves without passing through ok(), so the typed texts never reach the model and the dialog
  // finishes with 0.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* okButton = new QPushButton(model.okButtonTitle, this);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &CMUnitCostSettingOtherAddWindow::ok);

  auto* fields = new QFormLayout;
  fields->addRow(model.itemTitle, m_itemName);
  fields->addRow(model.unitCostTitle, m_unitCost);
  fields->addRow(model.recodeTitle, m_recodeType);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(okButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
}

// Moves the fields into the model, has the controller check them, and ends the dialog only on
// success. After a failed check the dialog stays open for correction.
void CMUnitCostSettingOtherAddWindow::ok() {
  // The fields' texts as they stand, an edit in progress included.
  CMUnitCostSettingOtherAddWindowModel& model = m_controller.model();
  model.addItem = m_itemName->text();
  model.addUnitCost = m_unitCost->text();
  model.addRecodeType = RecordTypeOfItem(m_recodeType->currentIndex());
  // The check may change the model's cost text, so the field is written back afterwards, whether
  // or not the check passed.
  const bool passed = m_controller.ok();
  m_unitCost->setText(model.addUnitCost);  // a cut cost shows as it is kept
  // Last, because done() emits finished, and its receiver reads the row from the model.
  if (passed) done(m_controller.returnCode());
}
