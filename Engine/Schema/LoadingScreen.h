#pragma once
// The loading screen: its widgets, loading and hint strings, image or movie elements and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ImmediateInstanceAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

/// How the background picture meets a screen of another shape than 16:9.
enum AspectRatioAdjust : uint32_t { Crop = 0, CropLeft = 1, CropRight = 2, CropTop = 3, CropBottom = 4, Scale = 5 };

struct LoadingScreenElement {
    World::ImmediateInstanceAsset image;
    BE<uint32_t> fmv; ///< the full-motion movie's number; 0: the entry is a picture
    uint8_t unused[12];

    static bool Fix(Fixup& fixup, uint32_t at) { return World::ImmediateInstanceAsset::Fix(fixup, at + offsetof(LoadingScreenElement, image)); }
};
static_assert(sizeof(LoadingScreenElement) == 32 && offsetof(LoadingScreenElement, fmv) == 16);

struct LoadingScreen {
    xBaseAsset base;
    ArrayMember uiElements;  ///< 64-bit ids of widget records
    Pointer32<char> stringLoading;
    ArrayMember stringHints; ///< stored pointers to string keys
    ArrayMember elements;    ///< LoadingScreenElement
    BE<uint32_t> clearColor; ///< R, G, B, A from the most significant byte
    BE<float> delay;         ///< seconds each picture stays
    BE<uint32_t> aspectRatioAdjustment; ///< AspectRatioAdjust
    uint8_t random; ///< pictures in random order instead of in sequence
    uint8_t pad[7];
    uid scaleformPlayerId; ///< not 0: the UI movie object record of a movie loading screen
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
    /// The screen is used through its record: its entity is a stub, as a UID reference's.
    static World::Entity* Create(World::EntityHandleBase* handle, LoadingScreen* asset);
};
static_assert(sizeof(LoadingScreen) == 80 && offsetof(LoadingScreen, uiElements) == 16 && offsetof(LoadingScreen, stringLoading) == 24 &&
              offsetof(LoadingScreen, stringHints) == 28 && offsetof(LoadingScreen, elements) == 36 && offsetof(LoadingScreen, clearColor) == 44 &&
              offsetof(LoadingScreen, random) == 56 && offsetof(LoadingScreen, scaleformPlayerId) == 64 &&
              offsetof(LoadingScreen, EventLinksNew) == 72);

} // namespace Zozu
