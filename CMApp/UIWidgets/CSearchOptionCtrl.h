// The search options dialog, the view of CSearchOptionPresenter: Default or a specified SNMP
// community name (at most 255 characters). Ends through finished(1) after OK, finished(0) after
// Cancel, Esc or the close box.
#pragma once

#include <QDialog>

#include "CSearchOptionPresenter.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class CSearchOptionCtrl : public QDialog, public ISearchOptionDelegate {
  Q_OBJECT
 public:
  explicit CSearchOptionCtrl(QWidget* parent = nullptr);

  // ISearchOptionDelegate
  void setPresenter(CSearchOptionPresenter* presenter) override { m_pPresenter = presenter; }
  void setCommunityName(const QString& name) override;
  QString getCommunityName() const override;
  void setCommunityNameType(int type) override;
  int getCommunityNameType() const override;
  void setLimitTextCommunityName(uint32_t limit) override { m_maxNameLength = limit; }
  void UpdateEdtCommunityName(bool enabled) override;
  void UpdateButtonOK(bool enabled) override;

  // The texts, the presenter's first updates.
  void awakeFromNib();
  long long buttonType() const { return m_buttonType; }

 public slots:
  void reject() override;

 private:
  void ControlTextDidChange();

  CSearchOptionPresenter* m_pPresenter = nullptr;
  long long m_buttonType = 0;
  uint32_t m_maxNameLength = 255;
  QLineEdit* m_CustomCommunityName;
  QRadioButton *m_default, *m_specified;
  QPushButton *m_okButton, *m_cancelButton;
};
