#include "Source/Engine/World/ClaimedType.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

namespace World {

namespace {
const char* ClaimedName(uint32_t claimed) { return claimed < Util::g_rttidMaxType ? Util::g_rttidDataTable[claimed].tidName : "?"; }
} // namespace

bool ClaimsMadeType(const EntityHandleBase* h, uint32_t claimed) {
    if (claimed == h->typeID) return true;
    OSReport("entity 0x%016llX %s: its record claims type %u (%s), not the type %u (%s) it is made as\n", static_cast<unsigned long long>(h->blobUID),
             h->TypeName(), claimed, ClaimedName(claimed), h->typeID, h->TypeName());
    return false;
}

bool RefuseClaimedType(const EntityHandleBase* h, uint32_t claimed) {
    if (claimed == h->typeID) return false;
    RefuseCreate(h, "its record claims type %u (%s), not the type %u (%s) it is made as", claimed, ClaimedName(claimed), h->typeID, h->TypeName());
    return true;
}

} // namespace World
