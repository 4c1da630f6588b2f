/*
 * Renders the first response as XML with two calls to the same converter, one without a buffer to
 * learn the size and one into a buffer of that size. The outputs are written only when both calls
 * agree.
 */
#include "CMediaPopHeaderFilter.h"

#include <new>

#include "MediaResultCodes.h"
#include "pipico.h"

using namespace media;

int CMediaPopHeaderFilter::get(unsigned char** text, unsigned long* length) {
  if (!text || !length) return kFailure;
  const _tagCmdSpec* response = getResponse(0);
  if (getResponseCount() == 0 || !response) return kUnreadable;
  // The size includes the terminator: 101 gives a buffer of 101 bytes and a reported length of
  // 100.
  uint32_t needed = 0;
  uint32_t rc = CVeruduMng::CreateXMLfromCmdSpec(response, nullptr, 0, &needed, nullptr, 0);
  if (rc != 0) return pipico::errorCodeConvertVerudu2Riza(static_cast<int>(rc), nullptr);
  if (needed == 0) return kFailure;
  char* buffer = new (std::nothrow) char[needed];
  if (!buffer) return kFailure;
  uint32_t again = 0;
  rc = CVeruduMng::CreateXMLfromCmdSpec(response, buffer, needed, &again, nullptr, 0);
  if (rc != 0 || again != needed) {
    delete[] buffer;
    return rc != 0 ? pipico::errorCodeConvertVerudu2Riza(static_cast<int>(rc), nullptr) : kFailure;
  }
  *text = reinterpret_cast<unsigned char*>(buffer);
  *length = needed - 1;
  return kDone;
}
