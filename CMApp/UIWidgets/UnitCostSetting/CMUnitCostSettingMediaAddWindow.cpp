/*
 * Shows one media cost entry and keeps its widgets and the controller's model in step. User input
 * goes straight into a model setter; the model's changed signal then calls Refresh, which writes
 * the whole state back into the widgets, including values and enabled states that other fields
 * depend on. Refresh must not be mistaken for user input, so it blocks the signals of the boxes
 * and buttons it sets. Every way of ending goes through the controller, which closes the dialog by
 * calling the closer installed in the constructor.
 */
#include "CMUnitCostSettingMediaAddWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "CMFieldFormatter.h"
#include "CMTextFiledFormatter.h"
#include "CMUnitCostSettingMediaAddWindowController.h"

namespace {
// Makes a named line edit whose validator is chosen by the kind of value, so typing is checked in
// the widget before the text reaches the model.
QLineEdit* Field(const char* name, CMFieldKind kind, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setValidator(CMNewFieldFormatter(kind, field));
  return field;
}
// Skips equal text because setText moves the cursor to the end. Typing itself leads to Refresh
// through the model, so without the test an edit in the middle of a text would throw the cursor to
// its end after each key.
void SetText(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}
// Rebuilds the list and finds the selection again by identifier, which is stored as item data, so
// the choice survives a reordered list. With no selection, or one whose identifier is not in the
// list, the index is -1 and the box shows nothing chosen; without that call the first item added
// would stay selected.
template <typename T>
void Fill(QComboBox* box, const QList<T>& entries, const std::optional<T>& selected) {
  box->clear();
  for (const T& entry : entries) box->addItem(entry.name(), entry.identifier());
  box->setCurrentIndex(selected ? box->findData(selected->identifier()) : -1);
}
// Turns a box index back into a list entry, relying on Fill adding the entries in list order. With
// 3 entries, index 2 gives the last one, while -1 and 3 give no value.
template <typename T>
std::optional<T> Chosen(const QList<T>& entries, int index) {
  return index >= 0 && index < entries.size() ? std::optional<T>(entries[index]) : std::nullopt;
}
}  // namespace

CMUnitCostSettingMediaAddWindow::CMUnitCostSettingMediaAddWindow(CMUnitCostSettingMediaAddWindowController& controller,
                                                                 QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName("CMUnitCostSettingMediaAddWindow");
  setWindowModality(Qt::WindowModal);
  // The handlers below capture this reference and run long after the constructor, so the
  // controller has to keep the same model object while the dialog is in use.
  CMUnitCostSettingMediaAddWindowModel& model = controller.model();
  auto* form = new QFormLayout;
  m_media = new QComboBox(this);
  m_media->setObjectName("mediaList");
  form->addRow(model.mediaNameTitle(), m_media);
  m_otherMedia = new QCheckBox(model.otherMediaNameTitle(), this);
  m_otherMedia->setObjectName("otherMediaCheck");
  m_otherMediaName = Field("otherMediaField", CMFieldKind::CostName, this);
  form->addRow(m_otherMedia, m_otherMediaName);
  auto* kinds = new QHBoxLayout;
  m_general = new QRadioButton(model.generalTitle(), this);
  m_general->setObjectName("generalRadio");
  m_roll = new QRadioButton(model.rollPaperTitle(), this);
  m_roll->setObjectName("rollPaperRadio");
  m_cut = new QRadioButton(model.cutPaperTitle(), this);
  m_cut->setObjectName("cutPaperRadio");
  // The three buttons share the dialog as parent, which makes Qt treat them as one exclusive group
  // without a button group.
  for (QRadioButton* kind : {m_general, m_roll, m_cut}) kinds->addWidget(kind);
  form->addRow(model.paperSizeNameTitle(), kinds);
  m_rollSizes = new QComboBox(this);
  m_rollSizes->setObjectName("rollPaperSizeList");
  m_cutSizes = new QComboBox(this);
  m_cutSizes->setObjectName("cutPaperSizeList");
  form->addRow(QString(), m_rollSizes);
  form->addRow(QString(), m_cutSizes);
  m_width = Field("widthField", CMFieldKind::Size, this);
  m_length = Field("lengthField", CMFieldKind::Size, this);
  m_count = Field("numberOfPapersField", CMFieldKind::Count, this);
  m_price = Field("unitCostField", CMFieldKind::Price, this);
  form->addRow(model.paperSizeWidthTitle(), m_width);
  form->addRow(model.paperSizeHeightTitle(), m_length);
  form->addRow(model.numberOfPapersTitle(), m_count);
  form->addRow(model.unitCostTitle(), m_price);

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* name, const QString& title) {
    auto* b = new QPushButton(title, this);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default at first, and one with the focus would then take
    // the Enter key. Switching this off leaves Enter to the OK button.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* printerInfo = button("printerInfoButton", model.printerInfoButtonTitle());
  buttons->addStretch();
  QPushButton* cancel = button("cancelButton", model.cancelButtonTitle());
  QPushButton* ok = button("okButton", model.okButtonTitle());
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // activated comes from the user's choice and not from setCurrentIndex, and the index is looked
  // up in the model's current list, the same one that filled the box.
  connect(m_media, &QComboBox::activated, this,
          [&model](int index) { model.setSelectedPaperType(Chosen(model.mediaList(), index)); });
  connect(m_otherMedia, &QCheckBox::toggled, this, [&model](bool on) { model.setIsOtherMedia(on); });
  // textEdited, unlike textChanged, stays silent on setText, which is why Refresh needs no
  // blockers for the line edits.
  connect(m_otherMediaName, &QLineEdit::textEdited, this, [&model](const QString& t) { model.setOtherMediaID(t); });
  // Choosing another kind makes two signals: false from the button that goes off and true from the
  // one that goes on, so the model hears of both.
  connect(m_general, &QRadioButton::toggled, this, [&model](bool on) { model.setIsGeneralSelected(on); });
  connect(m_roll, &QRadioButton::toggled, this, [&model](bool on) { model.setIsRollPaperSelected(on); });
  connect(m_cut, &QRadioButton::toggled, this, [&model](bool on) { model.setIsCutPaperSelected(on); });
  connect(m_rollSizes, &QComboBox::activated, this,
          [&model](int index) { model.setSelectedRolePaperSize(Chosen(model.rolePaperSizeList(), index)); });
  connect(m_cutSizes, &QComboBox::activated, this,
          [&model](int index) { model.setSelectedCutPaperSize(Chosen(model.paperSizeList(), index)); });
  connect(m_width, &QLineEdit::textEdited, this, [&model](const QString& t) { model.setPaperSizeWidth(t); });
  connect(m_length, &QLineEdit::textEdited, this, [&model](const QString& t) { model.setPaperSizeHeight(t); });
  connect(m_count, &QLineEdit::textEdited, this, [&model](const QString& t) { model.setNumberOfPapers(t); });
  connect(m_price, &QLineEdit::textEdited, this, [&model](const QString& t) { model.setUnitCost(t); });
  connect(printerInfo, &QPushButton::clicked, this, [this] { m_controller.printerInfo(); });
  connect(cancel, &QPushButton::clicked, this, [this] { m_controller.cancel(); });
  connect(ok, &QPushButton::clicked, this, [this] { m_controller.ok(); });
  connect(&model, &CMUnitCostSettingMediaAddWindowModel::changed, this, [this] { Refresh(); });
  // m_closing is set before done() so that a reject or close event from then on reaches QDialog
  // instead of asking the controller to cancel again.
  m_controller.setCloser([this](int code) {
    m_closing = true;
    done(code);
  });
  // No changed signal has been handled yet, so the first display is made by hand.
  Refresh();
}

// Copies the complete model state into the widgets, whatever the change was. The blockers last
// until the method returns; without them setChecked would emit toggled and call the model's
// setters in the middle of the update.
void CMUnitCostSettingMediaAddWindow::Refresh() {
  const QSignalBlocker blocks[] = {QSignalBlocker(m_media),    QSignalBlocker(m_otherMedia), QSignalBlocker(m_general),
                                   QSignalBlocker(m_roll),     QSignalBlocker(m_cut),        QSignalBlocker(m_rollSizes),
                                   QSignalBlocker(m_cutSizes)};
  CMUnitCostSettingMediaAddWindowModel& model = m_controller.model();
  Fill(m_media, model.mediaList(), model.selectedPaperType());
  m_media->setEnabled(model.isEnableMedia());
  m_otherMedia->setChecked(model.isOtherMedia());
  m_otherMedia->setEnabled(model.isEnableOtherMedia());
  SetText(m_otherMediaName, model.otherMediaID());
  m_otherMediaName->setEnabled(model.isEnableOtherMediaID());
  // A checked button of an exclusive group ignores setChecked(false) and goes off when another one
  // is checked. Going from general to roll paper, this line has no effect and the next one
  // switches both.
  m_general->setChecked(model.isGeneralSelected());
  m_roll->setChecked(model.isRollPaperSelected());
  m_cut->setChecked(model.isCutPaperSelected());
  m_general->setEnabled(model.isGeneralEnabled());
  m_roll->setEnabled(model.isRollPaperEnabled());
  m_cut->setEnabled(model.isCutPaperEnabled());
  Fill(m_rollSizes, model.rolePaperSizeList(), model.selectedRolePaperSize());
  m_rollSizes->setEnabled(model.isEnableRolePaperSize());
  Fill(m_cutSizes, model.paperSizeList(), model.selectedCutPaperSize());
  m_cutSizes->setEnabled(model.isEnablePaperSize());
  SetText(m_width, model.paperSizeWidth());
  m_width->setEnabled(model.isEnablePaperSizeWidth());
  SetText(m_length, model.paperSizeHeight());
  m_length->setEnabled(model.isEnablePaperSizeHeight());
  SetText(m_count, model.numberOfPapers());
  SetText(m_price, model.getUnitCost());
}

// Esc arrives here, as does QDialog's own close handling. Until the closer has run, the request
// becomes a controller cancel, and the controller decides when the dialog ends.
void CMUnitCostSettingMediaAddWindow::reject() {
  if (m_closing) return QDialog::reject();
  m_controller.cancel();
}

// The event is ignored first, so the window stays up until the controller ends it through the
// closer.
void CMUnitCostSettingMediaAddWindow::closeEvent(QCloseEvent* event) {
  if (!m_closing) {
    event->ignore();
    m_controller.cancel();
    return;
  }
  QDialog::closeEvent(event);
}
