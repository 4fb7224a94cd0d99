#pragma once
// The user-interface widget records: text, user string, image, model, box, controller, movie
// player, motion and group. Images and boxes carry immediate-geometry instances.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ImmediateInstanceAsset.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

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

/// The UI movie object: the widget record, then the movie, the objects it talks to, its viewport,
/// layer and input masks, its kind and its links.
struct zScaleformAsset {
    xBaseAsset base;
    uint8_t widget[152]; ///< the rest of the widget record, from its pose to its custom function
    uid scaleformNG;     ///< the movie blob
    uid dispatcher;      ///< receives the movie's commands as events
    uid sounds;          ///< named sounds for the sound commands; 0 none
    uid rumbleEmitter;   ///< started by the rumble option; 0 none
    uid pointers;        ///< the pointer-overlay movie object played with this one; 0 none
    uint8_t viewnum;     ///< 0..3 a viewport's interface rectangle; 4 the full-screen one
    uint8_t renderLayer;
    uint8_t padInput;     ///< ports whose buttons drive the movie; 0x80 the UI's active pads
    uint8_t pointerInput; ///< ports whose pointers drive it; 0x80 likewise
    uint8_t stopRendering; ///< the 3-D scene is not drawn while the movie plays
    uint8_t ignoreGlobalStop;
    uint8_t reserved[2];
    BE<uint32_t> movieType;
    LinkAsset EventLinksNew;
    uint8_t pad[12];

    static World::Entity* Create(World::EntityHandleBase* handle, zScaleformAsset* asset);
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(zScaleformAsset, EventLinksNew));
    }
};
static_assert(sizeof(zScaleformAsset) == 240 && offsetof(zScaleformAsset, scaleformNG) == 168 && offsetof(zScaleformAsset, dispatcher) == 176 &&
              offsetof(zScaleformAsset, sounds) == 184 && offsetof(zScaleformAsset, rumbleEmitter) == 192 &&
              offsetof(zScaleformAsset, pointers) == 200 && offsetof(zScaleformAsset, viewnum) == 208 &&
              offsetof(zScaleformAsset, stopRendering) == 212 && offsetof(zScaleformAsset, movieType) == 216 &&
              offsetof(zScaleformAsset, EventLinksNew) == 220);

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
