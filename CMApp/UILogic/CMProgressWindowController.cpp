/*
 * Runs a modal session on the main thread while a worker reports progress and finally sets a
 * return code. The order is beginModalSession, then repeated runModalSession turns or one
 * runModalLoopSession, then endModalSession. A stop is stored first and then wakes the waiting
 * loop, which calls Evaluate again; Evaluate alone decides whether the session is over, from the
 * worker's code, the caller's signal and the minimum time. m_lock guards the return code and the
 * minimum time; the other state belongs to the main thread.
 */
#include "CMProgressWindowController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"

CMProgressWindowController::CMProgressWindowController(const QString& text, bool indeterminate, const IClock& clock,
                                                       QObject* parent)
    : QObject(parent), m_clock(clock), m_progressDescription(text), m_indeterminate(indeterminate) {
  m_keepVisibleTimer.setSingleShot(true);
  m_keepVisibleTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_keepVisibleTimer, &QTimer::timeout, this, &CMProgressWindowController::Wake);
}

CMProgressWindowController::~CMProgressWindowController() = default;

void CMProgressWindowController::setProgressDescription(const QString& text) {
  m_progressDescription = text;
  emit progressDescriptionChanged(text);
}

void CMProgressWindowController::setCancelButtonEnabled(bool on) {
  m_cancelButtonEnabled = on;
  emit cancelButtonEnabledChanged(on);
}

void CMProgressWindowController::setCancelButtonHidden(bool on) {
  m_cancelButtonHidden = on;
  emit cancelButtonHiddenChanged(on);
}

long CMProgressWindowController::returnCode() const {
  QMutexLocker locker(&m_lock);
  return m_returnCode;
}

void CMProgressWindowController::windowDidLoad() {
  m_windowTitle = CMLocalizedString(CMAppDialogCaptionKey);
  m_cancelButtonTitle = CMLocalizedString(CMProgressWindowCancelKey);
  emit titlesChanged();
  if (m_indeterminate) {
    startIndeterminateAnimation();
  } else {
    SetValue(m_minValue);
  }
}

// Cancelling does not end the session by itself: it goes on until a return code is set. If the
// window stays up meanwhile, the button is disabled so that the delegate is not told twice.
void CMProgressWindowController::pushCancel() {
  if (m_delegate) m_delegate->progressDidCancel();
  if (!m_immediatelyClose) {
    setProgressDescription(m_descriptionAfterCancel);
    setCancelButtonEnabled(false);
  }
}

void CMProgressWindowController::startIndeterminateAnimation() {
  if (!m_indeterminate) return;
  m_animating = true;
  emit animatingChanged(true);
}

void CMProgressWindowController::stopIndeterminateAnimation() {
  // Lets endModalSession call this for either kind of bar.
  if (!m_indeterminate) return;
  m_animating = false;
  emit animatingChanged(false);
}

void CMProgressWindowController::updateProgressValue(double value) {
  if (m_indeterminate) return;
  if (QThread::currentThread() == thread()) {
    ApplyProgressValue(value);
    return;
  }
  QMetaObject::invokeMethod(this, [this, value] { ApplyProgressValue(value); }, Qt::QueuedConnection);
}

void CMProgressWindowController::updateProgressValueMax() { updateProgressValue(m_maxValue); }

void CMProgressWindowController::ApplyProgressValue(double value) {
  // Tested before m_value changes, so only the step onto the maximum renews the time; repeating
  // the maximum does not.
  if (m_value < m_maxValue && value >= m_maxValue) setKeepVisibleTime(0.8);
  // Leaving the minimum takes two steps: with a range of 0 to 100, a first value of 50 announces
  // 0.5 and then 50.
  if (m_value == m_minValue) SetValue(m_minValue + (value - m_minValue) / 100);
  SetValue(value);
  Wake();
}

void CMProgressWindowController::SetValue(double value) {
  m_value = value;
  emit progressValueChanged(value);
}

CMProgressWindowController::Session CMProgressWindowController::beginModalSession() {
  // Locks m_lock itself, and QMutex is not recursive, so this call must stay outside the locked
  // block.
  setKeepVisibleTime(0.5);
  {
    QMutexLocker locker(&m_lock);
    m_returnCode = kContinue;
  }
  m_platformCode = kContinue;
  emit modalSessionBegan();
  return Session{++m_sessions};
}

long CMProgressWindowController::Evaluate() {
  long result;
  {
    QMutexLocker locker(&m_lock);
    // The first code wins. A caller's kStop is copied to m_returnCode, so a later abortModal is
    // ignored and returnCode() agrees with the result; an abort set earlier hides the caller's
    // stop.
    if (m_returnCode == kContinue) {
      if (m_platformCode != kContinue) m_returnCode = m_platformCode;
      result = m_platformCode;
    } else {
      result = m_returnCode;
    }
  }
  // Asked after the lock is released, because needsToKeepVisible takes it again.
  return result == kContinue || needsToKeepVisible() ? kContinue : result;
}

long CMProgressWindowController::runModalSession(Session) {
  QCoreApplication::processEvents();
  return Evaluate();
}

long CMProgressWindowController::runModalLoopSession(Session) {
  QEventLoop loop;
  // A session started from an event handler nests in this one; the outer loop's pointer is put
  // back when it ends.
  QEventLoop* outer = m_loop;
  m_loop = &loop;
  long code;
  while (true) {
    if ((code = Evaluate()) != kContinue) {
      // A worker's stop can be seen before the bar updates it posted first: those are shown
      // (the last may start a time to stay up) before the session ends.
      QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
      if ((code = Evaluate()) != kContinue) break;
    }
    // Wake once when the minimum time ends; a stop or a bar update wakes the loop by itself.
    const auto remaining = KeepVisibleRemaining();
    // Rounded up: 300.2 ms becomes 301, while 300 would wake the loop too early for another round.
    if (remaining > std::chrono::steady_clock::duration::zero())
      m_keepVisibleTimer.start(std::chrono::ceil<std::chrono::milliseconds>(remaining));
    // A stop from another thread queues its Wake to this thread, so one arriving after Evaluate is
    // still delivered inside exec and not lost.
    loop.exec();
  }
  m_keepVisibleTimer.stop();
  m_loop = outer;
  return code;
}

long CMProgressWindowController::runAndEndModalSession(Session session) {
  const long code = runModalLoopSession(session);
  endModalSession(session);
  return code;
}

void CMProgressWindowController::endModalSession(Session) {
  stopIndeterminateAnimation();
  emit modalSessionEnded(returnCode());
}

void CMProgressWindowController::EndFromCaller() {
  // Kept apart from m_returnCode so that Evaluate can let a code set earlier win.
  m_platformCode = kStop;
  Wake();
}

void CMProgressWindowController::stopModalWithCode(long code) {
  {
    QMutexLocker locker(&m_lock);
    if (m_returnCode != kContinue) return;
    m_returnCode = code;
  }
  if (QThread::currentThread() == thread()) Wake();
  else QMetaObject::invokeMethod(this, &CMProgressWindowController::Wake, Qt::QueuedConnection);
}

void CMProgressWindowController::Wake() {
  // Only leaves exec; the session ends when Evaluate agrees. Without a waiting loop nothing
  // happens.
  if (m_loop) m_loop->exit();
}

void CMProgressWindowController::setKeepVisibleTime(double seconds) {
  QMutexLocker locker(&m_lock);
  m_keepVisibleFrom = m_clock.steadyNow();
  m_keepVisibleFor = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

std::chrono::steady_clock::duration CMProgressWindowController::KeepVisibleRemaining() const {
  // Start and length are read under one lock so that they belong together. 200 ms into a 500 ms
  // minimum this gives 300 ms; after 600 ms it gives -100 ms.
  QMutexLocker locker(&m_lock);
  return m_keepVisibleFor - (m_clock.steadyNow() - m_keepVisibleFrom);
}

bool CMProgressWindowController::needsToKeepVisible() const {
  return KeepVisibleRemaining() > std::chrono::steady_clock::duration::zero();
}
