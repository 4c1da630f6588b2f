// The media sheet's dialog: media type (or an other-media name), paper-size kind and size, width,
// length, count and price, showing a CMUnitCostSettingMediaAddWindowController. It is window-modal
// over the unit-cost window, opened with open(), and ends through finished(int): 1 after OK, 0
// after Cancel, Esc or the close box (nothing applied).
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CMUnitCostSettingMediaAddWindowController;

class CMUnitCostSettingMediaAddWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and outlives the dialog's use.
  CMUnitCostSettingMediaAddWindow(CMUnitCostSettingMediaAddWindowController& controller, QWidget* parent);

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Shows the model's state.
  void Refresh();

  CMUnitCostSettingMediaAddWindowController& m_controller;
  QComboBox* m_media;
  QCheckBox* m_otherMedia;
  QLineEdit* m_otherMediaName;
  QRadioButton *m_general, *m_roll, *m_cut;
  QComboBox *m_rollSizes, *m_cutSizes;
  QLineEdit *m_width, *m_length, *m_count, *m_price;
  bool m_closing = false;
};
