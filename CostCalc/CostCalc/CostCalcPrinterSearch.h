// The state of one printer search of the manager.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "CostCalcPrinter.h"

// One search: its own copy of the request (community name included), its callbacks and stop flag.
struct CCostCalcPrinter::Search {
  CCostCalcPrinter* manager = nullptr;
  _tagPDSearchInfo request{};
  std::unique_ptr<std::string> community;
  PRINTER_SEARCH_END_CALLBACK end = nullptr;
  PRINTER_SEARCH_RESULT_CALLBACK result = nullptr;
  std::atomic<int> stop{0};
  std::promise<void> ended;
  std::future<void> endedFuture = ended.get_future();
  std::thread thread;
};

