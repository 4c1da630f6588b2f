/*
 * Looks up the declared size as text and stores the pointer even on failure, when it is null or
 * empty.
 */
#include "CDataSizeFilter.h"

#include "pipico.h"

int CDataSizeFilter::get(const char** text) {
  const char* value = getValueOf("zeph:datasize");
  if (text) *text = value;
  if (!value) return pipico::RIZA_NOT_FOUND;
  if (!*value) return pipico::RIZA_EMPTY_VALUE;
  return 0;
}
