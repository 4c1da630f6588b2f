/*
 * Binds the shared name list to the owner scrambling pair and ids up to 0xFFFFFFFF, where masking
 * changes nothing.
 */
#include "COwnerList.h"

#include "CDBObfuscate.h"

namespace {

const CNameList::Kind kOwnerKind{0xFFFFFFFF, CDBObfuscate::ObfuscateOwner, CDBObfuscate::UnObfuscateOwner,
                                 "COwnerList::PreCommit() Failed (file copy error)."};

}  // namespace

COwnerList::COwnerList(const std::string& folder) : CNameList(folder, kFileName, kOwnerKind) {}
