// The rows of a check list ("all" first, then one per filter entry) as a list model a view shows
// with check boxes. A check box's new state is stored in its row before checkToggled is emitted,
// so the handler reads the rows as the user left them.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

inline constexpr char kCheckListInfoKey[] = "checkListInfo";
inline constexpr char kCheckListStatusKey[] = "checkListStatus";
inline constexpr char kCheckListNameKey[] = "checkListName";
inline constexpr char kCheckListEnabledKey[] = "checkListEnabled";

struct CMCheckListRow {
  int status = 0;  // 1 checked, 0 not
  QString name;
  bool enabled = true;
};

class CMCheckListController : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  void removeAll();
  void append(const CMCheckListRow& row);
  void insertAt(int index, const CMCheckListRow& row);
  // Changes a row's status without telling checkToggled (the list's own updates).
  void setStatus(int row, int status);
  const std::vector<CMCheckListRow>& rows() const { return m_rows; }
  int count() const { return static_cast<int>(m_rows.size()); }

  // A user's click: stores the new state, then emits checkToggled.
  void toggle(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void checkToggled(int row);

 private:
  std::vector<CMCheckListRow> m_rows;
};
