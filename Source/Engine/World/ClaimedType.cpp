#include "Source/Engine/World/ClaimedType.h"

#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/Fixup.h"
#include "Source/Shared/ByteOrder.h"

namespace World {

bool RefuseClaimedType(const EntityHandleBase* h) {
    // The record's fix replaced the word, so it lies within the record.
    const uint32_t claimed = Shared::LoadBE<uint32_t>(h->Record().data + Fixup::kHeaderTypeAt);
    if (claimed == h->typeID) return false;
    const char* name = claimed < Util::g_rttidMaxType ? Util::g_rttidDataTable[claimed].tidName : "?";
    // Each later attempt to make it is refused as quietly: the record was reported.
    if (Util::FirstReportOfField("entity", h->blobUID, "type word"))
        RefuseCreate(h, "its record claims type %u (%s), not the type %u (%s) it is made as", claimed, name, h->typeID, h->TypeName());
    return true;
}

} // namespace World
