// The facade's small lists: a printer's consumption, its configured unit costs, the job-log
// acquisition errors, and the extra job-log fields the core found.
#include "CMCostCalculateManager.h"
#include "QtText.h"

namespace {


// The entries of keys 0, 1, ... of the map, each made into a dictionary; a key not found gives
// the record's defaults.
template <typename Record, typename Map, typename Make>
QVariantList InKeyOrder(const Map& map, Make make) {
  QVariantList list;
  // The count doubles as the upper bound of the keys, so the map has to be numbered from 0 without
  // gaps. With keys 0, 1 and 3 the count is 3: the loop asks for 0, 1 and 2, key 2 gives a default
  // row, and the entry under 3 is not reached.
  const int count = static_cast<int>(map.GetCount());
  for (int key = 0; key < count; ++key) {
    // Declared inside the loop so that a failed lookup yields a fresh default and not the values
    // left from the row before.
    Record record;
    map.Lookup(key, record);
    list.append(make(record));
  }
  return list;
}

}  // namespace

// Hands the call to the manager and returns its result unchanged. printerUsedInfos starts no
// collection itself, so this has to run before the rows for a printer are read.
int CMCostCalculateManager::collectPrinterUsedList(const QString& printerId, const QString& connectName,
                                                   const QString& connectType, uint32_t locationId, int nicIndex) {
  return m_manager->CollectPrinterUsedList(ToCString(printerId), ToCString(connectName), ToCString(connectType),
                                           locationId, nicIndex);
}

QVariantList CMCostCalculateManager::printerUsedInfos() const {
  return InKeyOrder<CCostCalculateManager::CPrinterUsedData>(
      m_manager->PrinterUsedRows(), [](const CCostCalculateManager::CPrinterUsedData& r) {
        // The item and value are passed on as texts; only the list number keeps its own type.
        return QVariantMap{{"listID", r.listID}, {"item", ToQString(r.item)}, {"value", ToQString(r.value)}};
      });
}

bool CMCostCalculateManager::collectCostConfList(const QString& printerId) {
  return m_manager->CollectCostConfList(ToCString(printerId));
}

// Reads the rows as they stand in the manager; collectCostConfList has to have run for the wanted
// printer first.
QVariantList CMCostCalculateManager::costConfList() const {
  return InKeyOrder<CCostCalculateManager::CCostConfData>(
      m_manager->CostConfRows(), [](const CCostCalculateManager::CCostConfData& r) {
        // Item and value use the shared key constants, while the other keys are literals; code
        // that reads these dictionaries depends on the exact spelling of both.
        return QVariantMap{{"ListId", r.listID},
                           {kCostConfItemKey, ToQString(r.item)},
                           {kCostConfValueKey, ToQString(r.value)},
                           {"cost", ToQString(r.cost)},
                           {"AddUp", ToQString(r.addUp)}};
      });
}

bool CMCostCalculateManager::collectPrinterInfoConfDataList() {
  return m_manager->CollectPrinterInfoConfDataList(nullptr);
}

QVariantList CMCostCalculateManager::printerInfoConfDataList() const {
  return InKeyOrder<CCostCalculateManager::CPrinterInfoConfData>(
      m_manager->PrinterInfoConfList(), [](const CCostCalculateManager::CPrinterInfoConfData& r) {
        return QVariantMap{{"ListId", r.listID},
                           {"PrinterName", ToQString(r.printerName)},
                           {"HappenDateTime", ToQString(r.happenDateTime)},
                           {"Detail", ToQString(r.detail)}};
      });
}

// ---- extra job-log fields -----------------------------------------------------------------------

QStringList CMCostCalculateManager::unKnownFindList() const {
  // Only the names are taken; the second half of each pair is ignored.
  QStringList names;
  for (const auto& [name, empty] : m_manager->GetUnKnownFindListWrap()) names.append(QString::fromUtf8(name.c_str()));
  return names;
}

void CMCostCalculateManager::updateUnknownDataSize(int size) { m_manager->SetUnknownDataSize(size); }

QVariantList CMCostCalculateManager::unknownDataAtIndex(int index) const {
  QVariantList fields;
  // Each field becomes a dictionary of its own with the field name as key, which keeps the map's
  // order in the list. Fields A=1 and B=2 give two entries, {A: 1} and {B: 2}, not one entry with
  // two keys.
  for (const auto& [name, value] : m_manager->GetUnKnownDataMap(index))
    fields.append(QVariantMap{{QString::fromUtf8(name.c_str()), QString::fromUtf8(value.c_str())}});
  return fields;
}
