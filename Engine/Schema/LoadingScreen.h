#pragma once
// The loading screen: its widgets, loading and hint strings, image or movie elements and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ImmediateInstanceAsset.h"

namespace Zozu {

struct LoadingScreenElement {
    World::ImmediateInstanceAsset image;
    uint8_t fmv[16]; ///< FMVIdentifier

    static bool Fix(Fixup& fixup, uint32_t at) { return World::ImmediateInstanceAsset::Fix(fixup, at + offsetof(LoadingScreenElement, image)); }
};
static_assert(sizeof(LoadingScreenElement) == 32 && offsetof(LoadingScreenElement, fmv) == 16);

struct LoadingScreen {
    xBaseAsset base;
    ArrayMember uiElements;
    Pointer32<char> stringLoading;
    ArrayMember stringHints; ///< stored pointers to string keys
    ArrayMember elements;    ///< LoadingScreenElement
    BE<uint32_t> clearColor;
    BE<float> delay;
    BE<float> aspectRatioAdjustment;
    uint8_t random;
    uint8_t pad[7];
    uid scaleformPlayerId;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(LoadingScreen) == 80 && offsetof(LoadingScreen, uiElements) == 16 && offsetof(LoadingScreen, stringLoading) == 24 &&
              offsetof(LoadingScreen, stringHints) == 28 && offsetof(LoadingScreen, elements) == 36 && offsetof(LoadingScreen, clearColor) == 44 &&
              offsetof(LoadingScreen, random) == 56 && offsetof(LoadingScreen, scaleformPlayerId) == 64 &&
              offsetof(LoadingScreen, EventLinksNew) == 72);

} // namespace Zozu
