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

/// The widget base every widget record begins with: its pose, anchoring, behaviour bits, colour,
/// motions and menu neighbours. The derived records continue at offset 168.
struct zUI {
    xBaseAsset base;        ///< zUIMessageTarget
    BE<float> Transform[12]; ///< three rows of four; columns 0-2 rotation and scale, column 3 the position
    BE<uint32_t> anchor;     ///< `zUI::eAnchorType`
    uint8_t pad0[4];
    uid anchorWidget;        ///< the widget anchored to when `anchor` is Widget
    BE<uint32_t> flags;      ///< behaviour bits (`zUI` flag constants)
    BE<uint32_t> focusType;  ///< which players' pads drive the widget
    BE<uint32_t> color;      ///< R, G, B, A from the most significant byte
    uint8_t pad1[4];
    uid selectedMotion;      ///< played on select; 0 for none
    uid unselectedMotion;    ///< played on unselect; 0 for none
    uint8_t brightness;
    uint8_t pad2[7];
    uid autoMenuUp;
    uid autoMenuDown;
    uid autoMenuLeft;
    uid autoMenuRight;
    BE<uint32_t> customFunction;
    uint8_t pad3[4];
    uid customFunctionWidget;
};
static_assert(sizeof(zUI) == 168);
static_assert(offsetof(zUI, Transform) == 16 && offsetof(zUI, anchor) == 64 && offsetof(zUI, anchorWidget) == 72 && offsetof(zUI, flags) == 80 &&
              offsetof(zUI, focusType) == 84 && offsetof(zUI, color) == 88 && offsetof(zUI, selectedMotion) == 96 &&
              offsetof(zUI, unselectedMotion) == 104 && offsetof(zUI, brightness) == 112 && offsetof(zUI, autoMenuUp) == 120 &&
              offsetof(zUI, autoMenuRight) == 144 && offsetof(zUI, customFunction) == 152 && offsetof(zUI, customFunctionWidget) == 160);

/// The text part shared by text and user-string records (bytes 168 to 215): which string, its font,
/// glyph size, insets, justification and shadow. Sizes and insets are in 1/1280 of the layout width
/// or 1/720 of its height.
struct UIText {
    BE<uint32_t> text;         ///< the string's id in the string tables; the text widget's sort key
    uint8_t pad0[4];
    uid font;                  ///< the font's id
    uint8_t fontSizeW;
    uint8_t fontSizeH;
    uint8_t fontSpacingX;      ///< the horizontal advance
    uint8_t fontSpacingY;      ///< not read
    uint8_t textBoxInsetTop;
    uint8_t textBoxInsetLeft;
    uint8_t textBoxInsetRight;
    uint8_t textBoxInsetBottom;
    uint8_t justifyX;          ///< 0 none, 2 one way, any other value the other
    uint8_t justifyY;
    uint8_t textFlags;         ///< `kUITextShrinkToFit`
    uint8_t pad1;
    BE<uint32_t> shadowColor;  ///< R, G, B, A from the most significant byte
    BE<float> shadowOffsetX;
    BE<float> shadowOffsetY;
    BE<float> textScaleX;      ///< not read
    BE<float> textScaleY;      ///< not read
};
static_assert(sizeof(UIText) == 48 && offsetof(UIText, font) == 8 && offsetof(UIText, fontSizeW) == 16 && offsetof(UIText, justifyX) == 24 &&
              offsetof(UIText, textFlags) == 26 && offsetof(UIText, shadowColor) == 28 && offsetof(UIText, textScaleY) == 44);

/// Text flag: the glyphs shrink until the text fits its box.
constexpr uint8_t kUITextShrinkToFit = 0x02;

struct UI_Text {
    zUI ui;
    UIText textValues;
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, UI_Text* record);
    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(UI_Text, EventLinksNew)); }
};
static_assert(sizeof(UI_Text) == 224 && offsetof(UI_Text, textValues) == 168 && offsetof(UI_Text, EventLinksNew) == 216);

struct UI_User_String {
    zUI ui;
    UIText textValues;
    uint8_t hardMaxChars; ///< the buffer's room
    uint8_t softMaxChars; ///< the maximum after a reset
    uint8_t pad0[2];
    LinkAsset EventLinksNew;
    uint8_t pad[12];

    static World::Entity* Create(World::EntityHandleBase* handle, UI_User_String* record);
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(UI_User_String, EventLinksNew));
    }
};
static_assert(sizeof(UI_User_String) == 240 && offsetof(UI_User_String, hardMaxChars) == 216 && offsetof(UI_User_String, softMaxChars) == 217 &&
              offsetof(UI_User_String, EventLinksNew) == 220);

/// One corner of an image: its texture coordinates and colour (R, G, B, A from the most significant byte).
struct UIVertex {
    BE<float> uCoordinate;
    BE<float> vCoordinate;
    BE<uint32_t> color;
};
static_assert(sizeof(UIVertex) == 12);

/// The four corners of an image, in record order.
struct UICorners {
    UIVertex upperLeft;
    UIVertex lowerLeft;
    UIVertex lowerRight;
    UIVertex upperRight;
};
static_assert(sizeof(UICorners) == 48 && offsetof(UICorners, lowerRight) == 24);

struct UI_Image {
    zUI ui;
    uint8_t pad0[8];
    World::ImmediateInstanceAsset ImmediateData; ///< its prototype id is also the sort key
    UICorners corners;
    LinkAsset EventLinksNew;
    uint8_t pad[8];

    static World::Entity* Create(World::EntityHandleBase* handle, UI_Image* record);
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && World::ImmediateInstanceAsset::Fix(fixup, at + offsetof(UI_Image, ImmediateData)) &&
               LinkAsset::Fix(fixup, at + offsetof(UI_Image, EventLinksNew));
    }
};
static_assert(sizeof(UI_Image) == 256 && offsetof(UI_Image, ImmediateData) == 176 && offsetof(UI_Image, corners) == 192 &&
              offsetof(UI_Image, EventLinksNew) == 240);

struct UI_Model {
    zUI ui;
    uint8_t pad0[8];
    World::ModelInstanceAsset ModelInstance; ///< its prototype id is also the sort key
    uid animationList;                       ///< the animation list object; 0 for none
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, UI_Model* record);
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(UI_Model, ModelInstance)) &&
               LinkAsset::Fix(fixup, at + offsetof(UI_Model, EventLinksNew));
    }
};
static_assert(sizeof(UI_Model) == 256 && offsetof(UI_Model, ModelInstance) == 176 && offsetof(UI_Model, animationList) == 240 &&
              offsetof(UI_Model, EventLinksNew) == 248);

/// One of the nine parts of a box: its geometry, then colour, texture coordinates, rotation and
/// whether it is drawn.
struct BoxPart {
    /// Quarter turns, added to the box's angles as they stand.
    enum RotationType : uint32_t { None = 0, Ninety = 1, OneEighty = 2, TwoSeventy = 3 };

    World::ImmediateInstanceAsset ImmediateData;
    BE<uint32_t> color; ///< not read: parts take the box's colour
    BE<float> u1, v1;   ///< lower left
    BE<float> u2, v2;   ///< lower right
    BE<float> u3, v3;   ///< upper left
    BE<float> u4, v4;   ///< upper right
    BE<uint32_t> rotation;
    uint8_t enabled; ///< 0: the part is not drawn
    uint8_t bpad[3];
    uint8_t pad[4];
};
static_assert(sizeof(BoxPart) == 64 && offsetof(BoxPart, color) == 16 && offsetof(BoxPart, u1) == 20 && offsetof(BoxPart, u3) == 36 &&
              offsetof(BoxPart, v4) == 48 && offsetof(BoxPart, rotation) == 52 && offsetof(BoxPart, enabled) == 56);

struct UI_Box {
    zUI ui;
    uint8_t pad0[8];
    BoxPart cornerUL;
    BoxPart cornerUR;
    BoxPart cornerLL;
    BoxPart cornerLR;
    BoxPart sideL;
    BoxPart sideR;
    BoxPart sideT;
    BoxPart sideB;
    BoxPart center;
    BE<float> borderWidth;       ///< corner and side width at the record's scale
    BE<float> borderHeight;      ///< corner and side height at the record's scale
    BE<float> widthPerUV;        ///< length of one U repeat of the top and bottom sides
    BE<float> heightPerUV;       ///< length of one V repeat of the left and right sides
    BE<float> centerWidthPerUV;  ///< length of one U repeat of the centre
    BE<float> centerHeightPerUV; ///< length of one V repeat of the centre
    uint8_t scaleHSideUV;        ///< the top and bottom sides repeat U
    uint8_t scaleVSideUV;        ///< the left and right sides repeat V
    uint8_t scaleCenterUV;       ///< the centre repeats U and V
    uint8_t stretchUVsOnMotionScale; ///< repeats are measured at the record's size
    uint8_t forceAlphaWrite;     ///< not read
    uint8_t pad1[3];
    LinkAsset EventLinksNew;
    uint8_t pad[8];

    /// Part `i` (0 cornerUL to 8 center).
    const BoxPart& Part(int i) const { return (&cornerUL)[i]; }

    static World::Entity* Create(World::EntityHandleBase* handle, UI_Box* record);
    /// Replaces baseType, fixes the nine parts' geometry from cornerUL to center, then the links.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(UI_Box) == 800 && offsetof(UI_Box, cornerUL) == 176 && offsetof(UI_Box, sideL) == 432 && offsetof(UI_Box, center) == 688 &&
              offsetof(UI_Box, borderWidth) == 752 && offsetof(UI_Box, centerHeightPerUV) == 772 && offsetof(UI_Box, scaleHSideUV) == 776 &&
              offsetof(UI_Box, stretchUVsOnMotionScale) == 779 && offsetof(UI_Box, forceAlphaWrite) == 780 && offsetof(UI_Box, EventLinksNew) == 784);

struct UI_Controller {
    zUI ui;
    LinkAsset EventLinksNew;

    static World::Entity* Create(World::EntityHandleBase* handle, UI_Controller* record);
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(UI_Controller, EventLinksNew));
    }
};
static_assert(sizeof(UI_Controller) == 176 && offsetof(UI_Controller, EventLinksNew) == 168);

/// The UI movie object: the widget record, then the movie, the objects it talks to, its viewport,
/// layer and input masks, its kind and its links.
struct zScaleformAsset {
    zUI ui;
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

/// One command of a motion: its kind, timing, whether it runs, and its kind's data.
struct UIMotionCommandAsset {
    enum Type : uint32_t { Move = 0, Scale = 1, Rotate = 2, Opacity = 3, AbsoluteScale = 4, Brightness = 5, Color = 6, UVScroll = 7, Visibility = 8 };
    struct MoveData {
        BE<float> distX, distY;
    };
    struct ScaleData {
        BE<float> amountX, amountY;
        uint8_t centerPivot;
        uint8_t pad[3];
        BE<float> centerOffsetX, centerOffsetY;
    };
    struct RotateData {
        BE<float> rotation; ///< degrees
        BE<float> centerOffsetX, centerOffsetY;
    };
    struct OpacityData {
        uint8_t startOpacity, endOpacity;
    };
    struct AbsoluteScaleData {
        BE<float> startX, startY, endX, endY;
        uint8_t centerPivot, textScale;
    };
    struct BrightnessData {
        uint8_t startBrightness, endBrightness;
    };
    struct ColorData {
        uint8_t startRed, startGreen, startBlue, endRed, endGreen, endBlue;
    };
    struct UVScrollData {
        BE<float> amountU, amountV;
    };
    struct VisibilityData {
        uint8_t makeVisible;
    };

    BE<uint32_t> type;
    BE<float> startTime;
    BE<float> endTime;
    BE<float> accelTime;
    BE<float> decelTime;
    uint8_t enabled;
    uint8_t pad[3];
    uint8_t data[20]; ///< the kind's data, one of the structs above

    template <typename Data>
    const Data& As() const {
        static_assert(sizeof(Data) <= sizeof(data));
        return *reinterpret_cast<const Data*>(data);
    }
};
static_assert(sizeof(UIMotionCommandAsset) == 44 && offsetof(UIMotionCommandAsset, enabled) == 20 && offsetof(UIMotionCommandAsset, data) == 24);
static_assert(sizeof(UIMotionCommandAsset::ScaleData) == 20 && offsetof(UIMotionCommandAsset::ScaleData, centerOffsetX) == 12);
static_assert(sizeof(UIMotionCommandAsset::AbsoluteScaleData) == 18 && offsetof(UIMotionCommandAsset::AbsoluteScaleData, centerPivot) == 16);

/// A timed list of widget commands, followed by its commands.
struct UI_Motion {
    xBaseAsset base;
    LinkAsset EventLinksNew;
    uint8_t cmdCount;
    uint8_t in;                 ///< not 0: an "in" motion, which picks the finish signal
    BE<uint16_t> parameterType; ///< 0: driven by the clock; 1 to 10: by a game value
    uint8_t pad0[4];
    uid parameterWidget;        ///< the object supplying the value of parameter types 1, 2 and 6
    BE<uint32_t> cmdSize;       ///< as the tools wrote it; commands always lie 44 bytes apart
    BE<float> totalTime;
    BE<float> loopTime;
    uint8_t lockInput;
    uint8_t pad1[3];

    const UIMotionCommandAsset* Commands() const { return reinterpret_cast<const UIMotionCommandAsset*>(this + 1); }

    /// Fixes the links and refuses a record whose commands run past the blob.
    static bool Fix(Fixup& fixup, uint32_t at);
    /// A motion is used through its record: its entity is a stub.
    static World::Entity* Create(World::EntityHandleBase* handle, UI_Motion* asset);
};
static_assert(sizeof(UI_Motion) == 56 && offsetof(UI_Motion, EventLinksNew) == 16 && offsetof(UI_Motion, cmdCount) == 24 &&
              offsetof(UI_Motion, parameterType) == 26 && offsetof(UI_Motion, parameterWidget) == 32 && offsetof(UI_Motion, cmdSize) == 40 &&
              offsetof(UI_Motion, totalTime) == 44 && offsetof(UI_Motion, loopTime) == 48 && offsetof(UI_Motion, lockInput) == 52);

struct UI_Group {
    xBaseAsset base; ///< zUIMessageTarget
    ArrayMember widgets;
    ArrayMember activations;
    ArrayMember deactivations;
    uint8_t random; ///< not 0: unhandled events go to one member picked at random
    uint8_t pad0[3];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static World::Entity* Create(World::EntityHandleBase* handle, UI_Group* record);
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
