// The preferences window's model: the fixed choice lists of its menus and column table, the
// record the window edits (list positions, not stored values), read from and written to the
// user's stored settings, with a backup of the last committed record. The record is changed only
// through the field setters here, each announcing configChanged(field) when the value changed.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CMCategorysData.h"
#include "CMConfig.h"
#include "CMConfigArrayData.h"
#include "CMConfigLengthAreaArrayData.h"
#include "CMConfigLengthFormatArrayData.h"

class CMPreferencesWindowModel : public QObject {
  Q_OBJECT

 public:
  using StartDateList = std::shared_ptr<const QList<CMConfigArrayData>>;  // null: the period has no start
  // Seams of the column table: the stored columns, and the width of a header in the
  // application's font.
  using ColumnSource = std::function<QList<CMCategorysData>()>;
  using TextWidth = std::function<double(const QString&)>;

  explicit CMPreferencesWindowModel(QObject* parent = nullptr, ColumnSource columns = {}, TextWidth width = {});

  const CMConfig& config() const { return m_config; }
  const CMConfig& backup() const { return m_backup; }
  void setShownPerPageCountIndex(qint64 v);
  void setTabulationPeriodIndex(qint64 v);
  void setTabulationStartDateIndex(qint64 v);
  void setCategorys(const QList<CMCategorysData>& v);
  void setDateFormatIndex(qint64 v);
  void setCurrencyUnitString(const QString& v);
  void setThousandsSeparatorIndex(qint64 v);
  void setDecimalSeparatorIndex(qint64 v);
  void setLengthFormatIndex(qint64 v);
  void setPaperWidthIndex(qint64 v);
  void setPaperHeighIndex(qint64 v);
  void setAreaDisplayFormatIndex(qint64 v);
  void setJobLogAcquisitionStatus(bool v);

  // Stored settings -> record. A stored value no single row matches reads as 0, as does a start
  // outside its period's list.
  void getConfig(CMConfig* record);
  // Record -> stored settings; a position outside its list writes the list's first row (logged).
  void setConfig(const CMConfig& record);
  void commitConfig();
  void cancelConfig();
  void updateConfig();
  int importPath(const QString& path);
  int exportPath(const QString& path);

  // The only row whose `key` projection equals the value; none for no row or several.
  template <typename Row, typename Key, typename Value>
  static std::optional<Row> chooseArray(const QList<Row>& rows, Key key, const Value& value) {
    std::optional<Row> found;
    for (const Row& row : rows) {
      if (!(key(row) == value)) continue;
      if (found) return std::nullopt;
      found = row;
    }
    return found;
  }

  QList<CMConfigArrayData> createShownPerPageList();
  QList<CMConfigArrayData> createSpanList();
  std::vector<StartDateList> createStartDateList();
  QList<CMConfigArrayData> createDateFormatList();
  QList<CMConfigArrayData> createSeparatorList();
  QList<CMConfigArrayData> createDecimalSeparatorList();
  QList<CMConfigLengthFormatArrayData> createLengthFormatList() const;
  QList<CMConfigLengthAreaArrayData> createUnitStringList(CLengthAreaUnit::PHYSICAL_CONTEXT context) const;
  QList<CMConfigLengthAreaArrayData> createUnitAreaList();
  // The stored columns; the first column's width is the widest header plus 35 (0 for none).
  QList<CMCategorysData> createCategoryList();

  const QList<CMConfigArrayData>& shownPerPageList() const { return m_shownPerPageList; }
  const QList<CMConfigArrayData>& spanList() const { return m_spanList; }
  const std::vector<StartDateList>& startDateList() const { return m_startDateList; }
  const QList<CMCategorysData>& categoryList() const { return m_categoryList; }
  const QList<CMConfigArrayData>& dateFormatList() const { return m_dateFormatList; }
  const QList<CMConfigArrayData>& separatorList() const { return m_separatorList; }
  const QList<CMConfigArrayData>& decimalSeparatorList() const { return m_decimalSeparatorList; }
  const QList<CMConfigLengthFormatArrayData>& lengthFormatList() const { return m_lengthFormatList; }
  const QList<CMConfigLengthAreaArrayData>& widthUnitStringList() const { return m_widthUnitStringList; }
  const QList<CMConfigLengthAreaArrayData>& heightUnitStringList() const { return m_heightUnitStringList; }
  const QList<CMConfigLengthAreaArrayData>& unitAreaList() const { return m_unitAreaList; }
  double columnWidth() const { return m_columnWidth; }

  // The width of a text in the application's font (0 without a GUI application).
  static double ApplicationFontWidth(const QString& text);

 signals:
  void configChanged(const QString& field);

 private:
  template <typename Apply>
  void SetField(bool differs, const char* field, Apply apply) {
    if (!differs) return;
    apply(m_config);
    emit configChanged(field);
  }

  ColumnSource m_columns;
  TextWidth m_width;
  QList<CMConfigArrayData> m_shownPerPageList, m_spanList, m_dateFormatList, m_separatorList, m_decimalSeparatorList;
  std::vector<StartDateList> m_startDateList;
  QList<CMCategorysData> m_categoryList;
  QList<CMConfigLengthFormatArrayData> m_lengthFormatList;
  QList<CMConfigLengthAreaArrayData> m_widthUnitStringList, m_heightUnitStringList, m_unitAreaList;
  double m_columnWidth = 0;
  CMConfig m_config, m_backup;
};
