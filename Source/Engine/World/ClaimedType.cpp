#include "Source/Engine/World/ClaimedType.h"

#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

namespace World {

bool ClaimsMadeType(const EntityHandleBase* h, uint32_t claimed) { return claimed == h->typeID; }

bool RefuseClaimedType(const EntityHandleBase* h, uint32_t claimed) {
    if (ClaimsMadeType(h, claimed)) return false;
    const char* claimedName = claimed < Util::g_rttidMaxType ? Util::g_rttidDataTable[claimed].tidName : "?";
    RefuseCreate(h, "its record claims type %u (%s), not the type %u (%s) it is made as", claimed, claimedName, h->typeID, h->TypeName());
    return true;
}

} // namespace World
