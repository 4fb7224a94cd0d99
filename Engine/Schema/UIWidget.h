#pragma once
// The user-interface widget records: text, user string, image, model, box, controller, movie
// player, motion and group. Images and boxes carry immediate-geometry instances.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ImmediateInstanceAsset.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace Zozu {

/// The widget base: transform, anchor, colour, motions, menu neighbours and other plain values.
struct zUI {
    xBaseAsset base; ///< zUIMessageTarget
    uint8_t values[160];
};
static_assert(sizeof(zUI) == 176);

struct UI_Text {
    zUI ui;
    uint8_t textValues[40]; ///< UIText's members; its last eight bytes carry the links
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(UI_Text, EventLinksNew)); }
};
static_assert(sizeof(UI_Text) == 224 && offsetof(UI_Text, EventLinksNew) == 216);

struct UI_User_String {
    zUI ui;
    uint8_t textValues[40];
    uint8_t values[4];
    LinkAsset EventLinksNew;
    uint8_t pad[12];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(UI_User_String, EventLinksNew));
    }
};
static_assert(sizeof(UI_User_String) == 240 && offsetof(UI_User_String, EventLinksNew) == 220);

struct UI_Image {
    zUI ui;
    World::ImmediateInstanceAsset ImmediateData;
    uint8_t values[48];
    LinkAsset EventLinksNew;
    uint8_t pad[8];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && World::ImmediateInstanceAsset::Fix(fixup, at + offsetof(UI_Image, ImmediateData)) &&
               LinkAsset::Fix(fixup, at + offsetof(UI_Image, EventLinksNew));
    }
};
static_assert(sizeof(UI_Image) == 256 && offsetof(UI_Image, ImmediateData) == 176 && offsetof(UI_Image, EventLinksNew) == 240);

struct UI_Model {
    zUI ui;
    World::ModelInstanceAsset ModelInstance;
    uint8_t values[8];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(UI_Model, ModelInstance)) &&
               LinkAsset::Fix(fixup, at + offsetof(UI_Model, EventLinksNew));
    }
};
static_assert(sizeof(UI_Model) == 256 && offsetof(UI_Model, ModelInstance) == 176 && offsetof(UI_Model, EventLinksNew) == 248);

/// One of the nine parts of a box: its geometry, then colour, texture coordinates, rotation and
/// whether it is drawn.
struct BoxPart {
    World::ImmediateInstanceAsset ImmediateData;
    uint8_t values[48];
};
static_assert(sizeof(BoxPart) == 64);

struct UI_Box {
    zUI ui;
    BoxPart cornerUL;
    BoxPart cornerUR;
    BoxPart cornerLL;
    BoxPart cornerLR;
    BoxPart sideL;
    BoxPart sideR;
    BoxPart sideT;
    BoxPart sideB;
    BoxPart center;
    uint8_t values[32];
    LinkAsset EventLinksNew;
    uint8_t pad[8];

    /// Replaces baseType, fixes the nine parts' geometry from cornerUL to center, then the links.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(UI_Box) == 800 && offsetof(UI_Box, cornerUL) == 176 && offsetof(UI_Box, sideL) == 432 && offsetof(UI_Box, center) == 688 &&
              offsetof(UI_Box, EventLinksNew) == 784);

struct UI_Controller {
    xBaseAsset base;
    uint8_t values[152]; ///< the widget base's values; the links lie in its last eight bytes
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(UI_Controller, EventLinksNew));
    }
};
static_assert(sizeof(UI_Controller) == 176 && offsetof(UI_Controller, EventLinksNew) == 168);

/// The UI movie player widget.
struct zScaleformAsset {
    zUI ui;
    uint8_t values[44];
    LinkAsset EventLinksNew;
    uint8_t pad[12];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(zScaleformAsset, EventLinksNew));
    }
};
static_assert(sizeof(zScaleformAsset) == 240 && offsetof(zScaleformAsset, EventLinksNew) == 220);

struct UI_Motion {
    xBaseAsset base;
    LinkAsset EventLinksNew;
    uint8_t values[32];

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(UI_Motion, EventLinksNew)); }
};
static_assert(sizeof(UI_Motion) == 56 && offsetof(UI_Motion, EventLinksNew) == 16);

struct UI_Group {
    xBaseAsset base; ///< zUIMessageTarget
    ArrayMember widgets;
    ArrayMember activations;
    ArrayMember deactivations;
    uint8_t values[4];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(UI_Group, widgets.data), "widgets.data") &&
               fixup.Always(at + offsetof(UI_Group, activations.data), "activations.data") &&
               fixup.Always(at + offsetof(UI_Group, deactivations.data), "deactivations.data") &&
               LinkAsset::Fix(fixup, at + offsetof(UI_Group, EventLinksNew));
    }
};
static_assert(sizeof(UI_Group) == 56 && offsetof(UI_Group, widgets) == 16 && offsetof(UI_Group, activations) == 24 &&
              offsetof(UI_Group, deactivations) == 32 && offsetof(UI_Group, EventLinksNew) == 44);

} // namespace Zozu
