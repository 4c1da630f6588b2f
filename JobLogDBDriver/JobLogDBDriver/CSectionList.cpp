/*
 * Binds the shared name list to ids up to 0xFFFF and narrows them for callers.
 */
#include "CSectionList.h"

#include "CDBObfuscate.h"

namespace {

const CNameList::Kind kSectionKind{0xFFFF, CDBObfuscate::ObfuscateSection, CDBObfuscate::UnObfuscateSection,
                                   "CSectionList::PreCommit() Failed (file copy error)."};

}  // namespace

CSectionList::CSectionList(const std::string& folder, const std::string& fileName)
    : CNameList(folder, fileName, kSectionKind) {}

int CSectionList::AddSection(const std::string& name, uint16_t* id) {
  if (!id) return -1;
  uint32_t wide = 0;
  const int result = Add(name, &wide);
  // The cast loses nothing because Add refuses ids above 0xFFFF; on failure the caller's id stays
  // untouched.
  if (result == 0) *id = static_cast<uint16_t>(wide);
  return result;
}
