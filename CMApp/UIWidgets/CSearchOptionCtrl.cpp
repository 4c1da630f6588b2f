/*
 * Lays out the dialog and passes the user's actions to the presenter, which reads and sets the
 * fields through the delegate methods. After a click on a choice or a change of the text, the
 * presenter is asked to settle again whether the name field and OK are enabled. The presenter has
 * to be set before awakeFromNib() is called, since without one that call does nothing.
 */
#include "CSearchOptionCtrl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMWindowParts.h"

CSearchOptionCtrl::CSearchOptionCtrl(QWidget* parent) : QDialog(parent) {
  setObjectName("SearchOption");
  auto* label = new QLabel(this);
  label->setObjectName("m_communityNameLabel");
  m_default = new QRadioButton(this);
  m_default->setObjectName("communityNameTypeDefault");
  m_specified = new QRadioButton(this);
  m_specified->setObjectName("communityNameTypeSpecified");
  auto* group = new QButtonGroup(this);
  group->addButton(m_default, 0);
  group->addButton(m_specified, 1);
  m_CustomCommunityName = new QLineEdit(this);
  m_CustomCommunityName->setObjectName("m_CustomCommunityName");
  m_okButton = new QPushButton(this);
  m_okButton->setObjectName("m_okButton");
  m_cancelButton = new QPushButton(this);
  m_cancelButton->setObjectName("m_cancelButton");
  // Keeps Cancel from becoming the default button when it has the focus, so Enter stays with OK.
  m_cancelButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_okButton);
  buttons->addWidget(m_cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_default);
  layout->addWidget(m_specified);
  layout->addWidget(m_CustomCommunityName);
  layout->addLayout(buttons);
  setWindowTitle(CMLocalizedString(CSearchOptionTitleKey));
  CMFitWindowTitle(this);
  label->setText(CMLocalizedString(CSearchOptionLabelKey));
  m_default->setText(CMLocalizedString(CSearchOptionDefaultKey));
  m_specified->setText(CMLocalizedString(CSearchOptionCustomKey));
  m_okButton->setText(CMLocalizedString(CSearchOptionOKKey));
  m_cancelButton->setText(CMLocalizedString(CSearchOptionCancelKey));

  // idClicked comes from clicks and not from setChecked(), so a type set by the presenter does not
  // call it back.
  connect(group, &QButtonGroup::idClicked, this, [this] {
    if (!m_pPresenter) return;
    m_pPresenter->NeedUpdateEdtCommunityName();
    m_pPresenter->NeedUpdateButtonOK();
  });
  connect(m_CustomCommunityName, &QLineEdit::textChanged, this, &CSearchOptionCtrl::ControlTextDidChange);
  // The presenter runs while the dialog is still open, and the button type is set before done(),
  // so that a handler of finished() already reads 1.
  connect(m_okButton, &QPushButton::clicked, this, [this] {
    if (m_pPresenter) m_pPresenter->OnBnClickedOk();
    m_buttonType = 1;
    done(1);
  });
  connect(m_cancelButton, &QPushButton::clicked, this, &CSearchOptionCtrl::reject);
}

// Initialization goes first, because the two updates depend on the values it puts in the fields.
void CSearchOptionCtrl::awakeFromNib() {
  if (!m_pPresenter) return;
  m_pPresenter->NeedInitialize();
  m_pPresenter->NeedUpdateEdtCommunityName();
  m_pPresenter->NeedUpdateButtonOK();
}

// With the signals blocked, a name set from code is neither reported to the presenter nor cut to
// the limit.
void CSearchOptionCtrl::setCommunityName(const QString& name) {
  const QSignalBlocker quiet(m_CustomCommunityName);
  m_CustomCommunityName->setText(name);
}
QString CSearchOptionCtrl::getCommunityName() const { return m_CustomCommunityName->text(); }
// Every value other than 1 selects the default choice.
void CSearchOptionCtrl::setCommunityNameType(int type) { (type == 1 ? m_specified : m_default)->setChecked(true); }
int CSearchOptionCtrl::getCommunityNameType() const { return m_specified->isChecked() ? 1 : 0; }
void CSearchOptionCtrl::UpdateEdtCommunityName(bool enabled) { m_CustomCommunityName->setEnabled(enabled); }
void CSearchOptionCtrl::UpdateButtonOK(bool enabled) { m_okButton->setEnabled(enabled); }

void CSearchOptionCtrl::ControlTextDidChange() {
  if (m_pPresenter) {
    m_pPresenter->NeedUpdateEdtCommunityName();
    m_pPresenter->NeedUpdateButtonOK();
  }
  const QString text = m_CustomCommunityName->text();
  // Text over the limit loses its end: with a limit of 255, a paste of 300 leaves the first 255.
  // Lengths are in UTF-16 units. The blocker keeps the cut from starting this method again.
  if (static_cast<uint32_t>(text.size()) > m_maxNameLength) {
    const QSignalBlocker quiet(m_CustomCommunityName);
    m_CustomCommunityName->setText(text.left(static_cast<int>(m_maxNameLength)));
  }
}

// Cancel, Esc and the close box meet here. The type is reset because an earlier OK on the same
// dialog would have left it at 1.
void CSearchOptionCtrl::reject() {
  m_buttonType = 0;
  done(0);
}
