// The status bar's state: the hint of the command under the pointer, the selected and total
// jobs, the latest update's time (or a progress text) and the error mark with its tool tip.
#pragma once

#include <QObject>
#include <QString>

#include <ctime>
#include <optional>

class IClock;

class CMStatusBarViewController : public QObject {
  Q_OBJECT
 public:
  // Null clock: the system's.
  explicit CMStatusBarViewController(const IClock* clock = nullptr, QObject* parent = nullptr);

  const QString& featureDescription() const { return m_featureDescription; }
  void setFeatureDescription(const QString& text);
  const QString& selectedJobs() const { return m_selectedJobs; }
  void setSelectedJobs(const QString& text);
  const QString& latestUpdateTime() const { return m_latestUpdateTime; }
  bool showsError() const { return m_showsError; }
  // Nothing after updateShowsError(false); empty on a fresh bar.
  const std::optional<QString>& errorImageToolTip() const { return m_errorImageToolTip; }
  bool visible() const { return m_visible; }
  void setVisible(bool on);

  // A text is shown as it is; none: the clock's time in the latest-update format.
  void updateLatestUpdateTime(const std::optional<QString>& text);
  void updateShowsError(bool show, const std::optional<QString>& tip);

  // "yyyy/MM/dd HH:mm:ss" in local time with Western digits and a 24-hour clock, whatever the
  // user's locale.
  static QString TimeText(time_t when);

 signals:
  void changed();

 private:
  const IClock& m_clock;
  QString m_featureDescription, m_selectedJobs, m_latestUpdateTime;
  bool m_showsError = false;
  std::optional<QString> m_errorImageToolTip = QString();
  bool m_visible = false;
};
