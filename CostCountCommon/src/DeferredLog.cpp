#include "DeferredLog.h"

namespace deferredlog {
namespace {

// A plain pointer: no destructor, so the per-thread slot keeps no plug-in holding it loaded.
thread_local List* t_list = nullptr;

}  // namespace

List* Set(List* list) {
  List* previous = t_list;
  t_list = list;
  return previous;
}

bool Defer(Write write) {
  if (!t_list) return false;
  t_list->push_back(std::move(write));
  return true;
}

}  // namespace deferredlog
