// Log records held back on a thread that works for another: while a list is set on a thread, the
// loggers append each record's write to it instead of writing, and the thread the work is for
// runs them, in order, where the records would have come had it done the work itself (held back
// again if that thread holds its own back).
#pragma once

#include <functional>
#include <vector>

namespace deferredlog {

using Write = std::function<void()>;
using List = std::vector<Write>;

// Sets (or, with nullptr, ends) the calling thread's list; the previous one is returned.
List* Set(List* list);

// Holds `write` back when the thread has a list; false: the caller writes now.
bool Defer(Write write);

}  // namespace deferredlog
