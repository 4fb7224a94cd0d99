#pragma once
// The HUD settings: features, the HUD movie and up to four image lists held in the record.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

/// The radar and ring images of one HUD style: ten lists, then four image ids.
struct ImageList {
    ArrayMember radarArrows;
    ArrayMember radarIcons;
    ArrayMember grayPlayerRings;
    ArrayMember bluePlayerRings;
    ArrayMember yellowPlayerRings;
    ArrayMember redPlayerRings;
    ArrayMember grayObjectRings;
    ArrayMember blueObjectRings;
    ArrayMember yellowObjectRings;
    ArrayMember redObjectRings;
    uid target;
    uid redTarget;
    uid blueArrow;
    uid yellowArrow;

    /// Relocates the data words of the ten lists, whose ids must lie inside the blob.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(ImageList) == 112 && offsetof(ImageList, redObjectRings) == 72 && offsetof(ImageList, target) == 80 &&
              offsetof(ImageList, yellowArrow) == 104);

struct HudVyrn {
    static constexpr uint32_t kImageLists = 4;

    /// Makes the HUD object; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, HudVyrn* record);

    xBaseAsset base;
    BE<uint32_t> features;
    uint8_t pad[4];
    uid scaleformHud;
    BE<uint32_t> imageListCount; ///< how many of the lists are in use
    uint8_t pad1[4];
    ImageList imageList[kImageLists];
    LinkAsset EventLinksNew;

    /// Replaces baseType, fixes the image lists in use, then the links. A count above the lists
    /// the record holds is refused.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(HudVyrn) == 496 && offsetof(HudVyrn, features) == 16 && offsetof(HudVyrn, scaleformHud) == 24 &&
              offsetof(HudVyrn, imageListCount) == 32 && offsetof(HudVyrn, imageList) == 40 && offsetof(HudVyrn, EventLinksNew) == 488);

} // namespace Zozu
