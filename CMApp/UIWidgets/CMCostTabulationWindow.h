// The cost tabulation window over a CMCostTabulationWindowController: the three filter lists, the
// result, and Export (enabled while an export is possible), Unspecified, Tabulate and Close. It
// shows the run's progress window and opens the missing-prices tool window over itself (inside the
// screen); before
// it goes, that window moves to this window's parent, still shown. It ends through finished(0);
// Esc and the close box close it too.
#pragma once

#include <QDialog>
#include <QPointer>

#include "CMUnspecifiedUnitCostWindow.h"

class QPlainTextEdit;
class QPushButton;
class CMCostTabulationWindowController;

class CMCostTabulationWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window; its set-up runs here.
  explicit CMCostTabulationWindow(CMCostTabulationWindowController* controller, QWidget* parent = nullptr);
  ~CMCostTabulationWindow() override;

  // The open missing-prices window, if any.
  CMUnspecifiedUnitCostWindow* unspecifiedUnitCostWindow() const { return m_unspecified; }

 public slots:
  void done(int code) override;
  void reject() override;

 private:
  void HandOverUnspecifiedWindow();
  // Moves `window` over this one, inside the screen.
  void PlaceOverThis(QWidget* window) const;

  CMCostTabulationWindowController* m_controller;
  QPlainTextEdit* m_result;
  QPushButton* m_export;
  QPointer<CMUnspecifiedUnitCostWindow> m_unspecified;
};
