/*
 * Turns the first linked response into XML text held by the object, which write then passes on to
 * a file. setup must succeed before write has any text to give. It reads the linked responses
 * directly, so ones attached through refer are not rendered.
 */
#include "CRawFilter.h"

#include <cstdlib>
#include <string>

#include "ZephNamespace.h"
#include "comlog.h"
#include "pipico.h"

int CRawFilter::setup() {
  std::free(m_text);
  m_text = nullptr;
  m_size = 0;
  if (!m_responses || m_responseCount == 0) {
    COMLOG('e', 1, "CRawFilter::setup() called while response is not retrieved.");
    return pipico::RIZA_FAILURE;
  }
  const _tagXmlNameSpace vendor{kZephVendorPrefix, kZephVendorNamespaceUri};
  // The first call has no buffer and only asks for the size; the second fills a buffer of that
  // size.
  uint32_t needed = 0;
  uint32_t code = CVeruduMng::CreateXMLfromCmdSpec(&m_responses[0], nullptr, 0, &needed, &vendor, 1);
  if (code != 0) {
    COMLOG('e', code, "CreateXMLfromCmdSpec for size query failed.");
    return pipico::errorCodeConvertVerudu2Riza(static_cast<int>(code), nullptr);
  }
  // At least one zeroed byte is allocated, so a size of 0 still gives a terminated empty string.
  char* text = static_cast<char*>(std::calloc(needed ? needed : 1, 1));
  if (!text) {
    COMLOG('e', 7, "memory shortage in CRawFilter::setup [%d bytes].", static_cast<int>(needed));
    return pipico::RIZA_NO_MEMORY;
  }
  code = CVeruduMng::CreateXMLfromCmdSpec(&m_responses[0], text, needed, &needed, &vendor, 1);
  if (code != 0) {
    COMLOG('e', code, "CreateXMLfromCmdSpec failed.");
    std::free(text);
    return pipico::errorCodeConvertVerudu2Riza(static_cast<int>(code), nullptr);
  }
  // The members are set only after both calls succeed; after a failure they stay null and 0. The
  // length is counted up to the terminator, so spare buffer bytes are not written.
  m_text = text;
  m_size = std::char_traits<char>::length(text);
  return 0;
}

unsigned CRawFilter::write(const char* path) const {
  return CResponseWriter::write(path, reinterpret_cast<const unsigned char*>(m_text), m_size);
}
