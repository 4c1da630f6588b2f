/*
 * Chooses a sequence class from the operation and, for some operations, from whether a password
 * was given. The password only steers the choice and is not stored in the new sequence, so a login
 * needs setParam as well.
 */
#include "CSequenceGenerator.h"

#include <new>

#include "CJobAuthSeq.h"
#include "CJobAuthWithEncryptSeq.h"
#include "CSimpleAuthSeq.h"

CSequence* CSequenceGenerator::generate(E_ZEPHOP_TYPE operation, const char* password, bool makeJobDescription) {
  bool login = password && *password;
  bool jd = makeJobDescription;
  switch (operation) {
    case ZEPHOP_GETSTATUS:
      return login ? static_cast<CSequence*>(new (std::nothrow) CSimpleAuthSeq(jd)) : new (std::nothrow) CSimpleSeq(jd);
    case ZEPHOP_RESOURCE:
    case ZEPHOP_RECEIVEDATA:
      return login ? new (std::nothrow) CJobAuthSeq(jd) : new (std::nothrow) CJobSeq(jd);
    case ZEPHOP_SENDDATA_NOBIDI:
    case ZEPHOP_CHECKDATA:
      return login ? new (std::nothrow) CJobAuthWithEncryptSeq(jd) : new (std::nothrow) CJobWithEncryptSeq(jd);
    // For these operations, as for the default case, a password makes no difference to the class.
    case ZEPHOP_DELETEDATA:
    case ZEPHOP_MODESHIFT:
    case ZEPHOP_SENDDATA:
    case ZEPHOP_SETCONFIGURATION_JOB:
    case ZEPHOP_SETJOBCONFIGURATION:
    case ZEPHOP_UPDATEDATA:
    case ZEPHOP_VENDORCMD:
    case ZEPHOP_TESTPRINT:
      return new (std::nothrow) CJobSeq(jd);
    default:
      return new (std::nothrow) CSimpleSeq(jd);
  }
}
