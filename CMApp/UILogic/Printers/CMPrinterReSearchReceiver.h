// The receiver of the management window's IPv6 re-search: the core's search thread appends the
// printers found and clears `searching` after its last append; the window reads the printers
// only once it has seen the flag cleared. The facade holds it weakly.
#pragma once

#include <QList>
#include <QVariantMap>

#include <atomic>
#include <mutex>

#include "CMCostCalculateManager.h"

class CMPrinterReSearchReceiver final : public PrinterSearchDelegate {
 public:
  bool implementsReceiveData() const override { return true; }
  bool implementsFinish() const override { return true; }
  void searchPrinterDidReceiveData(const QVariantMap& printer) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_found.append(printer);
  }
  void searchPrinterDidFinish() override { m_searching.store(false, std::memory_order_release); }

  void start() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_found.clear();
    m_searching.store(true, std::memory_order_release);
  }
  void stop() { m_searching.store(false, std::memory_order_release); }
  bool searching() const { return m_searching.load(std::memory_order_acquire); }
  QList<QVariantMap> takeFound() {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::exchange(m_found, {});
  }

 private:
  std::atomic<bool> m_searching{false};
  std::mutex m_lock;
  QList<QVariantMap> m_found;
};
