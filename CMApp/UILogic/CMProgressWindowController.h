// The progress window's behaviour: a text, a bar (determinate or not) and a cancel button over a
// modal session that a worker ends by setting a return code. The window stays up for a minimum
// time (0.5 s, renewed to 0.8 s when a determinate bar reaches its end), measured on a steady
// clock; the session waits in a local event loop that wakes on a stop, on the end of the
// minimum time or on the caller's signal, never by polling. The widget (CMProgressWindow) shows
// the values this class announces; Esc and the close box only press Cancel.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

#include "IClock.h"

class QEventLoop;

class CMProgressWindowDelegate {
 public:
  virtual ~CMProgressWindowDelegate() = default;
  // On the main thread when the user pressed Cancel: tell the worker to stop; the worker then
  // calls stopModal.
  virtual void progressDidCancel() = 0;
};

class CMProgressWindowController : public QObject {
  Q_OBJECT
 public:
  // The modal-response codes.
  static constexpr long kStop = -1000, kAbort = -1001, kContinue = -1002;
  struct Session {
    quint64 id = 0;
  };

  CMProgressWindowController(const QString& text, bool indeterminate, const IClock& clock = SystemClock::shared(),
                             QObject* parent = nullptr);
  ~CMProgressWindowController() override;

  QString progressDescription() const { return m_progressDescription; }
  void setProgressDescription(const QString& text);
  bool indeterminate() const { return m_indeterminate; }
  bool immediatelyClose() const { return m_immediatelyClose; }
  void setImmediatelyClose(bool on) { m_immediatelyClose = on; }
  bool cancelButtonEnabled() const { return m_cancelButtonEnabled; }
  void setCancelButtonEnabled(bool on);
  bool cancelButtonHidden() const { return m_cancelButtonHidden; }
  void setCancelButtonHidden(bool on);
  QString descriptionAfterCancel() const { return m_descriptionAfterCancel; }
  void setDescriptionAfterCancel(const QString& text) { m_descriptionAfterCancel = text; }
  QString windowTitle() const { return m_windowTitle; }
  QString cancelButtonTitle() const { return m_cancelButtonTitle; }
  // Not owned; told of a cancel.
  CMProgressWindowDelegate* delegate() const { return m_delegate; }
  void setDelegate(CMProgressWindowDelegate* delegate) { m_delegate = delegate; }
  long returnCode() const;

  // The bar: 0 to 100, starting at 0.
  double minValue() const { return m_minValue; }
  double maxValue() const { return m_maxValue; }
  double doubleValue() const { return m_value; }
  bool isAnimating() const { return m_animating; }

  // The window is up: titles from the string table, the bar reset (or animating).
  void windowDidLoad();
  // The cancel button's action.
  void pushCancel();
  void startIndeterminateAnimation();
  void stopIndeterminateAnimation();
  // From any thread; applied on the main thread in the order of the calls. Nothing for an
  // indeterminate bar.
  void updateProgressValue(double value);
  void updateProgressValueMax();

  Session beginModalSession();
  // One turn: pending events, then the code (kContinue while running or while the minimum time
  // has not passed).
  long runModalSession(Session session);
  // Waits until runModalSession would report a code, and gives it.
  long runModalLoopSession(Session session);
  long runAndEndModalSession(Session session);
  // For a session its caller ends: waits until `sender` emits `signal` (a normal stop, unless a
  // code was set first) and the minimum time has passed.
  template <typename Sender, typename Signal>
  long runModalLoopSessionUntil(Session session, const Sender* sender, Signal signal) {
    const QMetaObject::Connection c = connect(sender, signal, this, [this] { EndFromCaller(); });
    const long code = runModalLoopSession(session);
    disconnect(c);
    return code;
  }
  // Closes the window and ends the session.
  void endModalSession(Session session);

  // From any thread; only the first stop of a session counts.
  void stopModal() { stopModalWithCode(kStop); }
  void abortModal() { stopModalWithCode(kAbort); }
  void stopModalWithCode(long code);

  void setKeepVisibleTime(double seconds);
  bool needsToKeepVisible() const;

 signals:
  void progressDescriptionChanged(const QString& text);
  void cancelButtonEnabledChanged(bool enabled);
  void cancelButtonHiddenChanged(bool hidden);
  void titlesChanged();
  void progressValueChanged(double value);
  void animatingChanged(bool animating);
  void modalSessionBegan();
  void modalSessionEnded(long code);

 private:
  void ApplyProgressValue(double value);
  void SetValue(double value);
  void EndFromCaller();
  // The result of one turn, without processing events.
  long Evaluate();
  // Wakes a waiting session so that it looks again (main thread).
  void Wake();
  std::chrono::steady_clock::duration KeepVisibleRemaining() const;

  const IClock& m_clock;
  QString m_progressDescription;
  bool m_indeterminate;
  bool m_immediatelyClose = true;
  bool m_cancelButtonEnabled = true;
  bool m_cancelButtonHidden = false;
  QString m_descriptionAfterCancel = "";
  QString m_windowTitle, m_cancelButtonTitle;
  CMProgressWindowDelegate* m_delegate = nullptr;
  double m_minValue = 0, m_maxValue = 100, m_value = 0;
  bool m_animating = false;

  mutable QMutex m_lock;  // m_returnCode and the keep-visible clock
  long m_returnCode = kContinue;
  std::chrono::steady_clock::time_point m_keepVisibleFrom{};
  std::chrono::steady_clock::duration m_keepVisibleFor{};

  long m_platformCode = kContinue;  // main thread
  quint64 m_sessions = 0;
  QEventLoop* m_loop = nullptr;
  QTimer m_keepVisibleTimer;
};
