// A printer plug-in in miniature for the transport tests: it carries its own copy of the
// printer-protocol library and so loads the transport beside itself, as the real ones do.
#include "CRawFilter.h"
#include "CSimpleRequest.h"
#include "CSimpleSeq.h"
#include "PluginExport.h"
#include "RizaConfig.h"

// The printer's raw status answer written to `path`; library result code.
ZARVET_EXPORT unsigned ProbeWriteRawStatus(_tagRizaConfig* config, const char* path) {
  CSimpleSeq sequence(false);
  CSimpleRequest request("print", ZEPHOP_GETSTATUS, "", ZEPHSEQ_START);
  CRawFilter filter;
  unsigned code = sequence.startAll(&request, config, &filter);
  if (code == 0) code = static_cast<unsigned>(filter.setup());
  if (code == 0) code = filter.write(path);
  return code;
}
