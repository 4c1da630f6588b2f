/*
 * Holds the status bar's texts, flags and tool tip. Each setter or update stores its value first
 * and then emits changed(), so a listener that reads the getters sees the new state. The signal
 * carries no value and is sent even when the value is the same as before.
 */
#include "CMStatusBarViewController.h"

#include <QDateTime>
#include <QLocale>

#include "CMLocalizedString.h"
#include "CheckedFormat.h"
#include "IClock.h"

// The clock is held by reference, so one passed in must outlive this object.
CMStatusBarViewController::CMStatusBarViewController(const IClock* clock, QObject* parent)
    : QObject(parent), m_clock(clock ? *clock : SystemClock::shared()) {}

void CMStatusBarViewController::setFeatureDescription(const QString& text) {
  m_featureDescription = text;
  emit changed();
}

void CMStatusBarViewController::setSelectedJobs(const QString& text) {
  m_selectedJobs = text;
  emit changed();
}

void CMStatusBarViewController::setVisible(bool on) {
  m_visible = on;
  emit changed();
}

QString CMStatusBarViewController::TimeText(time_t when) {
  return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(when), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

void CMStatusBarViewController::updateLatestUpdateTime(const std::optional<QString>& text) {
  // An empty string still counts as a text and blanks the field; only nullopt brings in the time.
  if (text) {
    m_latestUpdateTime = *text;
  } else {
    const std::string format = CMLocalizedString("IDS_CM029").toStdString();
    m_latestUpdateTime =
        QString::fromStdString(FormatOrLog(format, {TimeText(m_clock.wallNow()).toStdString()}, "IDS_CM029"));
  }
  emit changed();
}

void CMStatusBarViewController::updateShowsError(bool show, const std::optional<QString>& tip) {
  m_showsError = show;
  // The tip is dropped when the mark is hidden, so an old message cannot come back with the next
  // error.
  m_errorImageToolTip = show ? tip : std::nullopt;
  emit changed();
}
