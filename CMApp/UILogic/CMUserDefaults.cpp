/*
 * Keeps the whole preferences file as a key-to-text map and mirrors five of its entries in typed
 * members. loadProperties fills the map and then the members; the property setters change only the
 * members, and writeWindowProperties copies them into the map and saves it. setString changes only
 * the map, so synchronize must follow for the change to reach the disk. Entries that belong to
 * other windows survive a save because the map holds every line that was read with a key.
 */
#include "CMUserDefaults.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstdlib>
#include <string>

#include "CLogManager.h"
#include "CString.h"
#include "FileLayer.h"
#include "MacUtility.h"

namespace {

constexpr char kNavigationToolBar[] = "CMNavigationToolBarEnabled";
constexpr char kStandardToolBar[] = "CMStandardToolBarEnabled";
constexpr char kStatusBar[] = "CMStatusBarEnabled";
constexpr char kMainWindowFrame[] = "CMMainWindowFrame";
constexpr char kFirstLaunch[] = "CMFirstLaunch";

// A value keeps its backslashes and line breaks through the line format.
QString Escaped(const QString& value) {
  QString out;
  for (QChar c : value) {
    // Backslashes are doubled, or a text holding a backslash and an "n" would come back as a line
    // break.
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

QString Unescaped(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const QChar next = value[++i];
    // An escaped character other than "n" or "r" stands for itself, which also turns a doubled
    // backslash into one.
    out += next == 'n' ? QChar('\n') : next == 'r' ? QChar('\r') : next;
  }
  return out;
}

void Log(const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 10, 'e', "", "", CString(message));
}

}  // namespace

CMUserDefaults* CMUserDefaults::sharedUserDefaults() {
  static CMUserDefaults* instance = new CMUserDefaults;  // lives as long as the process
  return instance;
}

CMUserDefaults::CMUserDefaults() { loadProperties(); }

QString CMUserDefaults::StorePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask.
  if (config && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return QString::fromStdString(base + "/zarvet/userdefaults.conf");
}

void CMUserDefaults::loadProperties() {
  // Values set but not yet synchronized are dropped here. If the file cannot be read the map stays
  // empty, and the properties get their defaults.
  m_store.clear();
  std::string bytes;
  if (zfile::ReadWholeFile(StorePath().toStdString(), &bytes)) {
    for (const QString& line : QString::fromStdString(bytes).split('\n')) {
      const qsizetype equals = line.indexOf('=');
      // Split at the first "=", so "a=b=c" stores "b=c" under "a". Lines with no "=" or an empty
      // key are skipped, and a repeated key keeps its last value.
      if (equals > 0) m_store.insert(line.left(equals), Unescaped(line.mid(equals + 1)));
    }
  }
  m_navigationToolBarEnabled = BoolForKey(kNavigationToolBar, true);
  m_standardToolBarEnabled = BoolForKey(kStandardToolBar, true);
  m_statusBarEnabled = BoolForKey(kStatusBar, true);
  m_mainWindowFrame = FrameFromText(stringForKey(kMainWindowFrame)).value_or(QRectF());
  m_firstLaunch = BoolForKey(kFirstLaunch, true);
}

bool CMUserDefaults::BoolForKey(const char* key, bool missing) const {
  // The comparison is case-sensitive: "YES" is true, but "yes" is not recognised and gives
  // `missing`.
  const QString value = stringForKey(key).trimmed();
  if (value == "YES" || value == "1" || value == "true") return true;
  if (value == "NO" || value == "0" || value == "false") return false;
  return missing;
}

bool CMUserDefaults::writeWindowProperties() {
  const auto flag = [](bool on) { return QString(on ? "YES" : "NO"); };
  setString(kNavigationToolBar, flag(m_navigationToolBarEnabled));
  setString(kStandardToolBar, flag(m_standardToolBarEnabled));
  setString(kStatusBar, flag(m_statusBarEnabled));
  setString(kMainWindowFrame, FrameText(m_mainWindowFrame));
  setString(kFirstLaunch, flag(m_firstLaunch));
  return synchronize();
}

QString CMUserDefaults::stringForKey(const QString& key) const { return m_store.value(key, QString()); }

void CMUserDefaults::setString(const QString& key, const QString& value) {
  // Only values are escaped on writing. A key "a=b" would be read back as key "a", and a line
  // break would split the entry in two.
  if (key.isEmpty() || key.contains('=') || key.contains('\n') || key.contains('\r')) {
    Log("A user-defaults key that the store's lines cannot hold was not stored.");
    return;
  }
  m_store.insert(key, value);
}

bool CMUserDefaults::synchronize() {
  QString text;
  // QMap iterates in key order, so the same entries give the same file.
  for (auto it = m_store.cbegin(); it != m_store.cend(); ++it) text += it.key() + "=" + Escaped(it.value()) + "\n";
  const std::string path = StorePath().toStdString();
  const std::string folder = path.substr(0, path.rfind('/'));
  // The parent comes first: for "/home/u/.config/zarvet/userdefaults.conf" that is ".config", then
  // "zarvet". A failure stops the chain before the file is written.
  if (!CreatePrivateFolder(folder.substr(0, folder.rfind('/'))) || !CreatePrivateFolder(folder) ||
      !zfile::WriteFileAtomically(path, text.toStdString(), 0600)) {
    Log("The user defaults could not be written.");
    return false;
  }
  return true;
}

QString CMUserDefaults::FrameText(const QRectF& frame) {
  // The shortest digits that read back as the same double, with "." in any locale, so a frame
  // survives the round trip exactly.
  const auto n = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
  return "{{" + n(frame.x()) + ", " + n(frame.y()) + "}, {" + n(frame.width()) + ", " + n(frame.height()) + "}}";
}

std::optional<QRectF> CMUserDefaults::FrameFromText(const QString& text) {
  // An exponent is accepted because FrameText can write one, as in "1e+20"; "inf" and "nan" do not
  // match.
  static const QString number = R"(\s*(-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)\s*)";
  static const QRegularExpression form("^\\s*\\{\\s*\\{" + number + "," + number + "\\}\\s*,\\s*\\{" + number + "," +
                                       number + "\\}\\s*\\}\\s*$");
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const double width = m.captured(3).toDouble(), height = m.captured(4).toDouble();
  // A negative origin is valid, for a screen left of or above the main one, but a negative size is
  // refused.
  if (width < 0 || height < 0) return std::nullopt;
  return QRectF(m.captured(1).toDouble(), m.captured(2).toDouble(), width, height);
}
