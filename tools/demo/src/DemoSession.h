// The demo's work inside the suite: registering the simulated printers, pricing them, fetching
// their job logs through the background task, and printing the main window's first page.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace demo {

// Where the demo's own lines go; the suite's diagnostics go to the log instead.
extern FILE* g_terminal;

struct DemoPrinter {
  std::string address;
  std::string password;  // typed form; empty: none
};

// Each returns 0, or the exit code of a failed step after printing why on standard error.
// `pricedMedia` names the media type ids whose papers get prices; empty: every one. The papers of
// any other media type stay unpriced, as a user who priced only some media leaves them.
int Setup(const std::vector<DemoPrinter>& printers, const std::vector<std::string>& pricedMedia = {});
// What a user changes between two runs, as the unit-cost window's ink tab and the preferences keep
// it at the application's quit: every ink of the registered printers at `inkPrice` (a typed price),
// and the page size.
int ChangeSettings(const std::string& inkPrice, int rowsPerPage);
// Prints the first page's visible columns and writes every row of it to `csvPath`.
int Report(const std::string& csvPath);

}  // namespace demo
