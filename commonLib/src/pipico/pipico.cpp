/*
 * Translates transport codes and value-accessor codes into library result codes. An unlisted code
 * is logged and becomes RIZA_FAILURE; the optional known flag tells it apart from transport code
 * 1, which maps to that same value.
 */
#include "pipico.h"

#include "comlog.h"

namespace pipico {

int errorCodeConvertVerudu2Riza(int transportCode, bool* known) {
  int result = RIZA_FAILURE;
  bool listed = true;
  if (transportCode >= 0 && transportCode <= 8) {
    result = transportCode;
  } else if (transportCode == 9) {
    result = 12;
  } else if (transportCode == 10) {
    result = 27;
  } else if (transportCode == 11) {
    result = 30;
  } else if (transportCode == 12) {
    result = 32;
  } else {
    listed = false;
    COMLOG('e', transportCode, "Illegal veruduErrorCode. [%d]", transportCode);
  }
  if (known) *known = listed;
  return result;
}

int errorCodeConvertPipico2Riza(int accessorCode, bool* known) {
  // Indexed by accessor code: PIPICO_NOT_FOUND, 3, gives 10, which is RIZA_NOT_FOUND.
  static constexpr int kTable[] = {0, 2, 7, 10, 8, 6, 11};
  bool listed = accessorCode >= 0 && accessorCode < static_cast<int>(sizeof kTable / sizeof kTable[0]);
  if (!listed) COMLOG('e', accessorCode, "Illegal pipicoErrorCode. [%d]", accessorCode);
  if (known) *known = listed;
  return listed ? kTable[accessorCode] : RIZA_FAILURE;
}

}  // namespace pipico
