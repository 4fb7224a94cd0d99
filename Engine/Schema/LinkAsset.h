#pragma once
// A game object's event links: each names the source event and the event sent to the destination,
// each with its parameter record behind a typed pointer.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct LinkAssetBaseNew {
    TypedPointer srcEvent;
    TypedPointer dstEvent;
    uid dstAssetID;
    uid chkAssetID;
    uint8_t chkSourceParams;
    uint8_t disabled;
    uint8_t pad[6];

    /// Relocates both events' records and fixes them by their types.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(LinkAssetBaseNew) == 40);
static_assert(offsetof(LinkAssetBaseNew, dstEvent) == 8 && offsetof(LinkAssetBaseNew, dstAssetID) == 16 &&
              offsetof(LinkAssetBaseNew, chkAssetID) == 24 && offsetof(LinkAssetBaseNew, chkSourceParams) == 32 &&
              offsetof(LinkAssetBaseNew, disabled) == 33);

/// The link list member (`EventLinksNew` of the game records).
struct LinkAsset {
    ArrayMember EventLinksArray;

    /// Relocates the array and fixes every link.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(LinkAsset) == 8);

/// The fix of the many game records that hold nothing to fix but their base's type hash and, at
/// `links` from the record, their link list.
bool FixBaseAndLinks(Fixup& fixup, uint32_t at, uint32_t links);
/// The same for the records that also hold, at `array` from the record, one array whose elements
/// hold nothing to fix; `member` names its data word in a refusal.
bool FixBaseArrayAndLinks(Fixup& fixup, uint32_t at, uint32_t array, const char* member, uint32_t links);

} // namespace Zozu
