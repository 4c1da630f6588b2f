// The window-state preferences of the main window over the user's defaults store,
// $XDG_CONFIG_HOME/zarvet/userdefaults.conf: key=value lines, written whole and atomically with
// mode 0600. Keys other windows keep in the store (such as "SO_SnmpCommunity") are kept as they
// are. A stored value that does not read as its kind reads as the key's default.
#pragma once

#include <QMap>
#include <QRectF>
#include <QString>

#include <optional>

class CMUserDefaults {
 public:
  // The single instance, made once from any thread; it loads the store.
  static CMUserDefaults* sharedUserDefaults();
  CMUserDefaults(const CMUserDefaults&) = delete;
  CMUserDefaults& operator=(const CMUserDefaults&) = delete;

  // Reads the store again and the five properties from it.
  void loadProperties();
  // Stores the five properties and writes the store; false (logged) when it cannot be written.
  bool writeWindowProperties();
  bool writeAllProperties() { return writeWindowProperties(); }

  bool isNavigationToolBarEnabled() const { return m_navigationToolBarEnabled; }
  void setNavigationToolBarEnabled(bool on) { m_navigationToolBarEnabled = on; }
  bool isStandardToolBarEnabled() const { return m_standardToolBarEnabled; }
  void setStandardToolBarEnabled(bool on) { m_standardToolBarEnabled = on; }
  bool isStatusBarEnabled() const { return m_statusBarEnabled; }
  void setStatusBarEnabled(bool on) { m_statusBarEnabled = on; }
  // Top-left origin, as Qt places windows; the zero rectangle when none is stored.
  QRectF mainWindowFrame() const { return m_mainWindowFrame; }
  void setMainWindowFrame(const QRectF& frame) { m_mainWindowFrame = frame; }
  bool isFirstLaunch() const { return m_firstLaunch; }
  void setFirstLaunch(bool on) { m_firstLaunch = on; }

  // Any key of the store; a null text when it is missing.
  QString stringForKey(const QString& key) const;
  void setString(const QString& key, const QString& value);
  // Writes the store whole; false (logged) when it cannot.
  bool synchronize();

  static QString StorePath();
  // The rectangle in the text form "{{x, y}, {width, height}}", and back (nothing for a text that
  // is not one).
  static QString FrameText(const QRectF& frame);
  static std::optional<QRectF> FrameFromText(const QString& text);

 private:
  CMUserDefaults();  // initSharedInstance
  bool BoolForKey(const char* key, bool missing) const;

  QMap<QString, QString> m_store;
  bool m_navigationToolBarEnabled = true;
  bool m_standardToolBarEnabled = true;
  bool m_statusBarEnabled = true;
  QRectF m_mainWindowFrame;
  bool m_firstLaunch = true;
};
