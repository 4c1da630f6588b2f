// A printer id becomes part of a file name (record, unit-cost, capability and resume files) with
// every ':' removed. Anything that could leave the folder or confuse the file system is refused.
#pragma once

#include <string>

// True with `fileName` set for a usable id; false (fileName untouched) for an id that is empty
// after removing ':', is "." or "..", or holds '/', '\\', NUL or a control character.
bool PrinterIdToFileName(const std::string& printerId, std::string* fileName);
