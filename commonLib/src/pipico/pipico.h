// Library result codes and the two mappings of foreign codes into them.
#pragma once

namespace pipico {

// Library result codes shared by the library and the exports of every printer plug-in.
enum : int {
  RIZA_OK = 0,
  RIZA_FAILURE = 1,
  RIZA_BUSY = 2,
  RIZA_TIMEOUT = 4,
  RIZA_INVALID_ARGUMENT = 6,
  RIZA_NO_MEMORY = 7,
  RIZA_NO_RESPONSE = 8,
  RIZA_NOT_FOUND = 10,
  RIZA_EMPTY_VALUE = 11,
  RIZA_LOGIN_REQUIRED = 15,
  RIZA_NAME_RESOLUTION = 30,
  RIZA_NAME_TEMPORARY = 31,
  RIZA_NO_FOLDER = 31,  // the folder of a file to write does not exist
  RIZA_TIMEOUT_RETRIED = 32,
  RIZA_EXISTS = 33,
  RIZA_ACCESS_DENIED = 34,
  RIZA_DISK_FULL = 35,
};

// Accessor codes of the value accessors.
enum : int {
  PIPICO_OK = 0,
  PIPICO_NO_MEMORY = 2,
  PIPICO_NOT_FOUND = 3,
  PIPICO_REQUIRED = 4,
  PIPICO_INVALID_ARGUMENT = 5,
  PIPICO_EMPTY = 6,
};

// Transport code to result code; *known (when given) tells whether the code was in the table.
int errorCodeConvertVerudu2Riza(int transportCode, bool* known);
// Accessor code to result code.
int errorCodeConvertPipico2Riza(int accessorCode, bool* known);

}  // namespace pipico
