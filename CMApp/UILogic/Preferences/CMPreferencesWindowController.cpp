/*
 * Runs the preferences window: it fills the lists from the model, tracks whether anything was
 * edited, and decides what OK, Cancel, import and export store. Edits to the model's fields arrive
 * as configChanged and set m_isChange, while the category rows are a working copy here that
 * reaches the model only on OK or export. A snapshot taken on opening, and again after each
 * export's commit, lets Cancel undo an import. The window ends through Close(), which emits
 * closed() with 1 or 0; 1 follows OK, or a Cancel after settings were already stored or could not
 * be restored.
 */
#include "CMPreferencesWindowController.h"

#include <utility>

#include "CMLocalizedString.h"
#include "CheckedFormat.h"
#include "IAlerts.h"
#include "IFacade.h"
#include "IFileDialogs.h"

namespace {

// Only this answer counts as consent; any other return value leaves things as they are.
constexpr long kAlertOK = 1000;

// Property name -> resource id, in the order the titles are loaded.
const std::pair<const char*, const char*> kTitles[] = {
    {"windowTitle", "IDD_CONFIG_CAPTION"},
    {"okButtonTitle", "ID_CONFIG_OK"},
    {"cancelButtonTitle", "ID_CONFIG_CANCEL"},
    {"viewTabTitle", "IDS_CM128"},
    {"shownPerPageTitle", "IDC_ONEPAGEVIEW_LABEL"},
    {"tabulationPeriodTitle", "IDC_SUM_TERM_LABEL"},
    {"tabulationStartDateTitle", "IDC_SUM_START_LABEL"},
    {"categoryTitle", "IDC_VIEW_ITEM_LIST_LABEL"},
    {"upOneButtonTitle", "IDC_LIST_UP"},
    {"downOneButtonTitle", "IDC_LIST_DOWN"},
    {"unitTabTitle", "IDS_CM129"},
    {"dateDisplayFormatTitle", "IDC_DATE_VIEW_LABEL"},
    {"currencyUnitTitle", "IDC_CURRENCY_UNIT_LABEL"},
    {"currencyUnitLimitTitle", ""},
    {"thousandsSeparatorTitle", "IDC_SEPARATOR_SYMBOL_LABEL"},
    {"decimalSymbolTitle", "IDC_POINT_SYMBOL_LABEL"},
    {"lengthFormatTitle", "IDC_LENGTH_FORMAT_LABEL"},
    {"paperWidthTitle", "IDC_PAPER_WIDTH_LABEL"},
    {"paperHeightTitle", "IDC_PAPER_LENGTH_LABEL"},
    {"areaDisplayFormatTitle", "IDC_AREA_LABEL"},
    {"othersTabTitle", "IDS_CM130"},
    {"jobLogAcquisitionTitle", "IDC_CONF_TAB_OTHER_LABEL"},
    {"jobLogAcquisitionButtonTitle", "IDC_GETJOBLOG_CHECK"},
    {"importPreferencesButtonTitle", "IDC_IMPORT_CONFIG"},
    {"exportPreferencesButtonTitle", "IDC_EXPORT_CONFIG"},
};

}  // namespace

// These strings must match the model's keys letter for letter, or an edit of that setting would
// not set m_isChange and OK would skip the commit.
const QStringList& CMPreferencesWindowController::observedKeys() {
  static const QStringList keys{"shownPerPageCountIndex", "tabulationPeriodIndex",  "tabulationStartDateIndex",
                                "dateFormatIndex",        "currencyUnitString",     "thousandsSeparatorIndex",
                                "decimalSeparatorIndex",  "lengthFormatIndex",      "paperWidthIndex",
                                "paperHeighIndex",        "areaDisplayFormatIndex", "jobLogAcquisitionStatus"};
  return keys;
}

// A null model is replaced by a new one. The snapshot's two functions look up m_model when they
// run, so its export and import use the same model as the window.
CMPreferencesWindowController::CMPreferencesWindowController(IFacade& facade, IAlerts& alerts, IFileDialogs& files,
                                                             std::unique_ptr<CMPreferencesWindowModel> model,
                                                             QObject* parent)
    : QObject(parent),
      m_facade(facade),
      m_alerts(alerts),
      m_files(files),
      m_model(model ? std::move(model) : std::make_unique<CMPreferencesWindowModel>()),
      m_snapshot([this](const QString& path) { return m_model->exportPath(path); },
                 [this](const QString& path) { return m_model->importPath(path); }) {}

CMPreferencesWindowController::~CMPreferencesWindowController() { removeObserver(); }

// The observer is added after updateUI(), so that a configChanged sent while the fields are being
// filled does not count as the user's edit. A failed snapshot does not stop the window from
// opening; it shows only when a Cancel after an import tries to restore.
void CMPreferencesWindowController::windowDidLoad() {
  m_closeCode = 0;
  for (const auto& [property, id] : kTitles) m_titles.insert(property, *id ? CMLocalizedString(id) : QString());
  m_isIndividual = true;
  updateUI();
  addObserver();
  // The stored settings as they were on opening, for a Cancel after an import.
  m_snapshot.take();
}

void CMPreferencesWindowController::addObserver() {
  // A second connection would run the handler twice and leave the first one without a handle to
  // disconnect.
  if (m_observer) return;
  m_observer = connect(m_model.get(), &CMPreferencesWindowModel::configChanged, this, [this](const QString& key) {
    if (observedKeys().contains(key)) m_isChange = true;
  });
}

void CMPreferencesWindowController::removeObserver() {
  if (m_observer) disconnect(m_observer);
  m_observer = {};
}

// Rereads the stored settings and rebuilds everything derived from them, so unsaved edits in the
// window are lost. The model must be updated first, since the steps after it read from it.
void CMPreferencesWindowController::updateUI() {
  m_model->updateConfig();
  changetabulationStartDateList();
  m_categories = m_model->config().categorys();
  changeUnitSettingsListContentsAndEnabled();
  // A stored width counts only above the minimum; 0 stands for no fixed width. With a minimum of
  // 100, a stored 140 is kept and a stored 100 gives 0.
  m_fixedFirstColumnWidth = m_model->columnWidth() > m_firstColumnMinimumWidth ? m_model->columnWidth() : 0;
  m_selectedCategory = m_categories.isEmpty() ? -1 : 0;
  emit uiChanged();
}

// The period index picks the list of start dates. With three lists, indexes 0 to 2 pick one; 3 or
// -1 picks none, so the status turns false and the rows are emptied.
void CMPreferencesWindowController::changetabulationStartDateList() {
  const qint64 period = m_model->config().tabulationPeriodIndex();
  const auto& lists = m_model->startDateList();
  CMPreferencesWindowModel::StartDateList entry;
  if (period >= 0 && period < static_cast<qint64>(lists.size())) entry = lists[static_cast<size_t>(period)];
  m_tabulationStartDateStatus = entry != nullptr;
  m_startDateRows = entry ? *entry : QList<CMConfigArrayData>();
}

// Width, height and area units can be chosen one by one only when the selected length format has
// the type SYSTEM_NONE. For any other format, or an index outside the list, the three row lists
// are emptied.
void CMPreferencesWindowController::changeUnitSettingsListContentsAndEnabled() {
  const qint64 system = m_model->config().lengthFormatIndex();
  const auto& formats = m_model->lengthFormatList();
  const bool each = system >= 0 && system < formats.size() &&
                    formats[static_cast<int>(system)].systemType() == CLengthAreaUnit::SYSTEM_NONE;
  m_isIndividual = each;
  m_widthRows = each ? m_model->widthUnitStringList() : QList<CMConfigLengthAreaArrayData>();
  m_heightRows = each ? m_model->heightUnitStringList() : QList<CMConfigLengthAreaArrayData>();
  m_areaRows = each ? m_model->unitAreaList() : QList<CMConfigLengthAreaArrayData>();
}

// A row outside the list becomes -1, no selection, which upOne() and downOne() both ignore.
void CMPreferencesWindowController::setSelectedCategory(int row) {
  m_selectedCategory = row >= 0 && row < m_categories.size() ? row : -1;
}

void CMPreferencesWindowController::upOne() {
  // Covers both no selection (-1) and the first row (0), which cannot go higher.
  if (m_selectedCategory <= 0) return;
  MoveCategory(m_selectedCategory, m_selectedCategory - 1);
}

void CMPreferencesWindowController::downOne() {
  // With four rows the last is 3, and 3 >= 4 - 1 stops it there.
  if (m_selectedCategory < 0 || m_selectedCategory >= m_categories.size() - 1) return;
  MoveCategory(m_selectedCategory, m_selectedCategory + 1);
}

// Both indexes must be valid rows, which the two callers check. Moving row 2 up in A, B, C gives
// A, C, B with row 1 selected. The scroll request comes after uiChanged(), so the view has the new
// order before it scrolls.
void CMPreferencesWindowController::MoveCategory(int from, int to) {
  QList<CMCategorysData> rows = m_categories;
  rows.swapItemsAt(from, to);
  m_categories = rows;
  // The selection follows the moved column, so repeated presses keep moving it.
  m_selectedCategory = to;
  m_isChange = true;
  emit uiChanged();
  emit scrollToCategory(to);
}

void CMPreferencesWindowController::changeCategoryStatus(int row, bool shown) {
  if (row < 0 || row >= m_categories.size()) return;
  m_categories[row].setCategoryStatus(shown);
  // Set by hand because the rows are a copy outside the model, so no configChanged reports the
  // edit.
  m_isChange = true;
}

void CMPreferencesWindowController::changeSpanButton() {
  changetabulationStartDateList();
  // Each period has its own start dates, so the old index may point past the new list; the first
  // entry is taken instead.
  m_model->setTabulationStartDateIndex(0);
  emit uiChanged();
}

void CMPreferencesWindowController::changeLengthFormatButton() {
  changeUnitSettingsListContentsAndEnabled();
  emit uiChanged();
}

// The working rows go into the model before the commit, or their order and check marks would not
// be stored. Without a change nothing is committed, yet the close code is still 1.
void CMPreferencesWindowController::ok() {
  m_model->setCategorys(m_categories);
  if (m_isChange) m_model->commitConfig();
  m_closeCode = 1;
  Close();
}

void CMPreferencesWindowController::cancel() {
  if (cancelProcess()) Close();
}

// Only answers whether closing may go on; unlike cancel(), it does not call Close().
bool CMPreferencesWindowController::windowShouldClose() { return cancelProcess(); }

// False means the user chose to stay, and then nothing has been touched. The question is asked
// only if something changed. The restore is tried only after an import; other edits were never
// committed, so they need no undoing.
bool CMPreferencesWindowController::cancelProcess() {
  if (m_isChange) {
    if (m_alerts.CMInformationalAlertOkCancel(CMLocalizedString("IDS_MSG_CM031")) != kAlertOK) return false;
    // The import replaced every setting; only the copy brings them all back. Without it the
    // window's own fields are written back and the main window reads the settings again.
    if (m_isImport && !m_snapshot.restore()) {
      m_model->cancelConfig();
      m_mustReread = true;
    }
  }
  // A Cancel gives 1 after an export, because that already committed the settings. With neither an
  // export nor a failed restore it gives 0.
  m_closeCode = m_fixed || m_mustReread ? 1 : 0;
  return true;
}

void CMPreferencesWindowController::importPreferences() {
  m_facade.ALM_CountUp(QStringLiteral("ImportPreferences"));
  const QString path = m_files.openFileName(m_titles.value("importPreferencesButtonTitle"), QString(), QString());
  if (path.isEmpty()) return;
  m_importFilePath = path;
  const int result = m_model->importPath(path);
  // A refused import returns before updateUI() and the flags, so the window and its edits stay as
  // they were.
  if (result != 0) {
    m_alerts.CMAlert(CMLocalizedString("IDS_MSG_CM026"));
    return;
  }
  updateUI();
  m_alerts.CMInformationalAlert(CMLocalizedString("IDS_MSG_CM027"));
  m_isImport = true;
  // Marks the window as changed, so that OK commits and Cancel asks before it restores the
  // snapshot.
  m_isChange = true;
}

// Exporting stores the window's settings first, which is why unsaved changes need the user's
// consent. The file is chosen only after the commit, so leaving the file dialog skips the file but
// does not take the commit back.
void CMPreferencesWindowController::exportPreferences() {
  m_facade.ALM_CountUp(QStringLiteral("ExportPreferences"));
  if (m_isChange) {
    const QString question = QString::fromStdString(FormatOrLog(CMLocalizedString("IDS_MSG_CM052").toStdString(),
                                                                {CMLocalizedString("ID_CONFIG_TITLE").toStdString()},
                                                                "IDS_MSG_CM052"));
    if (m_alerts.CMInformationalAlertOkCancel(question) != kAlertOK) return;
  }
  // Imported settings are now the committed ones, so a later Cancel must not restore over them.
  // m_fixed remembers the commit for the close code.
  m_isImport = false;
  m_fixed = true;
  m_isChange = false;
  m_model->setCategorys(m_categories);
  m_model->commitConfig();
  // The committed settings are what a later Cancel after an import goes back to.
  m_snapshot.take();
  const QString path = m_files.saveFileName(m_titles.value("exportPreferencesButtonTitle"), QString(), QString());
  if (path.isEmpty()) return;
  m_exportFilePath = path;
  if (m_model->exportPath(path) != 0)
    m_alerts.CMAlert(CMLocalizedString("IDS_MSG_CM030"));
  else
    m_alerts.CMInformationalAlert(CMLocalizedString("IDS_MSG_CM029"));
}

// The flag makes a second call return at once, for example one made by a listener of closed(). The
// observer is removed before the signal, so model changes made by listeners no longer mark an
// edit.
void CMPreferencesWindowController::Close() {
  if (m_closing) return;
  m_closing = true;
  windowWillClose();
  emit closed(m_closeCode);
}

void CMPreferencesWindowController::windowWillClose() { removeObserver(); }
