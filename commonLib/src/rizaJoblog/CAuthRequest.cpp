/*
 * Builds the login side of a job-log request. addChallengeDataQuery adds the parameters that ask
 * for a challenge, and addAuthData combines the challenge pairs with the clear password through
 * the security library and adds the resulting login parameters. KvArray and ClearText release what
 * they hold on every return path.
 */
#include "CAuthRequest.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "comlog.h"
#include "zephsec.h"

namespace {

// Owns a pair array of the security library.
struct KvArray {
  tag_zephsec_kv_pair_t* pairs = nullptr;
  uint32_t count = 0;
  ~KvArray() { zephsecFreeKv(pairs, count); }
};

// The decoded clear password; overwritten before it is freed.
struct ClearText {
  char* text = nullptr;
  ~ClearText() {
    if (!text) return;
    // OPENSSL_cleanse is used because a compiler may drop a plain memset just before free. The
    // length has to be taken while the text is still intact.
    OPENSSL_cleanse(text, std::strlen(text));
    std::free(text);
  }
};

}  // namespace

CRequest* CAuthRequest::ThinReplication() const {
  auto* copy = new (std::nothrow) CAuthRequest(m_service, m_operation, m_jobDescription, m_step);
  if (!copy) return nullptr;
  for (const node_t& node : m_authParams) {
    // The caller gets either a complete copy or null, never one that lacks some login parameters.
    if (!copy->addAuthParam(node)) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

int CAuthRequest::addAuthData(const keyvalue_list& pairs, const char* password, PASSWORD_DECODER decoder) {
  KvArray challenge;
  const uint32_t converted = IVSEC_KVfrom(pairs, &challenge.pairs, &challenge.count);
  if (converted != 0) {
    COMLOG('e', converted, "failed to take over the challenge answer.");
    return converted == ZEPHSEC_MALFORMED ? 7 : 1;
  }
  ClearText clear;
  // Without a decoder the password is taken as clear text already, and is copied so that ClearText
  // can wipe and free it.
  if (decoder) {
    const int decoded = password ? decoder(password, &clear.text) : -1;
    if (decoded != 0 || !clear.text) {
      COMLOG('e', static_cast<unsigned>(decoded), "failed to decode the printer password.");
      // A positive decoder result gives 14. A negative one, a null password or a missing text
      // gives 13.
      return decoded > 0 ? 14 : 13;
    }
  } else {
    clear.text = password ? strdup(password) : nullptr;
    if (!clear.text) {
      COMLOG('e', 13, "failed to copy the printer password.");
      return 13;
    }
  }
  KvArray login;
  const uint32_t generated =
      zephsecGenerateAuthData(zephsecJoblogAppId(), clear.text, challenge.pairs, challenge.count, &login.pairs, &login.count);
  if (generated != 0) {
    COMLOG('e', generated, "zephsecGenerateAuthData failed.");
    return 1;
  }
  // A failure midway leaves the parameters added so far in the request.
  for (uint32_t i = 0; i < login.count; ++i) {
    if (!addAuthParam(node_t(login.pairs[i].name, login.pairs[i].value))) {
      COMLOG('e', 1, "failed to add a login parameter.");
      return 1;
    }
  }
  return 0;
}

bool CAuthRequest::addChallengeDataQuery() {
  KvArray query;
  if (zephsecGetChallengeDataRequest(zephsecJoblogAppId(), &query.pairs, &query.count) != 0) return false;
  for (uint32_t i = 0; i < query.count; ++i)
    if (!addParam(query.pairs[i].name, query.pairs[i].value)) return false;
  return true;
}
