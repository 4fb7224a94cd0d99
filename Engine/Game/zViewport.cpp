/*
 * Divides the screen among four viewports, each made of a camera, a 3D view and an interface view,
 * with one more interface view over the full screen. zViewportInit configures the views with the
 * split ones switched off, zViewportAttach then ties them to the renderer and the cameras, and
 * zViewportSetSplitScreenMode places them and turns them on. The layout count and the active flags
 * are shared by the later calls and decide which cameras are updated. Players are tied to a
 * viewport in two separate ways: the index each player carries, and a bit set per viewport.
 */
#include "Engine/Game/zViewport.h"

#include "Engine/Game/zCamMarker.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Scaleform/SFWrap.h"

#include <cassert>

namespace {
zCam gViewportCams[kViewportCount];
} // namespace

namespace zViewportNS {
// Pairs viewport i with camera i for good. If kViewportCount grows, add initialisers here too: the
// extra viewports would otherwise hold a null camera, which the scene calls use without a test.
zViewport viewports[kViewportCount] = {{&gViewportCams[0]}, {&gViewportCams[1]}, {&gViewportCams[2]}, {&gViewportCams[3]}};
Graphics::Viewport ViewportFullUI;
// Size of the chosen layout, not of what is showing: it keeps its value while the split screens
// are disabled, so they can be brought back.
int splitscreenCount = 0;
eSplitScreenOrientation splitscreenOrientation = HORIZONTAL;
// While set, a change of layout still stores its count and rectangles but turns no viewport on.
bool splitscreenDisabled = false;
} // namespace zViewportNS

namespace {

using zViewportNS::viewports;

constexpr float kViewportPi = 3.1415927f;
// The interface viewports look down -Z from 2000.001 over an orthographic 720 by 720 volume.
constexpr float kUIExtent = 720.0f;
// Just beyond the eye's distance, so the plane z = 0, which lies 2000.001 in front of the eye,
// still falls inside the volume.
constexpr float kUIFar = 2000.002f;
constexpr float kUIEyeDepth = 2000.001f;
// Where the depth buffer is divided: interface views write 0 to 0.0625 and 3D views 0.0625 to 1,
// so scene geometry does not mix with interface depths.
constexpr float kUIDepthEnd = 0.0625f;
constexpr float k3DNear = 0.01f;
constexpr float k3DFar = 300.0f;
// Pictures flatter than this, as the television shows them, are wide.
constexpr float kWidescreenRatio = 0.73f;

// Two opposite corners as fractions of the screen, so the layouts hold at whatever resolution is
// in use.
struct Rect {
    float x0, y0, x1, y1;
};
// Rectangles of viewports 0..3 by layout: one, two stacked, two side by side, four.
constexpr Rect kFull = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr Rect kTwoStacked[2] = {{0.0f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 1.0f, 1.0f}};
constexpr Rect kTwoSideBySide[2] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f, 1.0f}};
constexpr Rect kFour[4] = {{0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}};

// Both views take the same rectangle, which keeps a viewport's interface over its own scene.
void SetRect(zViewport& v, const Rect& r) {
    v.viewportUI.AmendRelativeCorner(r.x0, r.y0, r.x1, r.y1);
    v.viewport3D.AmendRelativeCorner(r.x0, r.y0, r.x1, r.y1);
}

// isActive has to change together with the two rendering switches, because zViewportUpdate goes by
// it when choosing which cameras to run.
void SwitchViewport(zViewport& v, bool on) {
    v.viewportUI.AmendRendering(on);
    v.viewport3D.AmendRendering(on);
    v.isActive = on;
}

// What the viewport trace reports of a viewport.
struct Shown {
    float corner[2][2];
    bool active;
};

// Only the 3D view's corners are recorded; SetRect gives the interface view the same ones.
void Remember(Shown (&shown)[kViewportCount]) {
    for (int i = 0; i < kViewportCount; ++i) {
        const Graphics::Viewport& vp = viewports[i].viewport3D;
        shown[i] = {{{vp.relativeCorner[0][0], vp.relativeCorner[0][1]}, {vp.relativeCorner[1][0], vp.relativeCorner[1][1]}}, viewports[i].isActive};
    }
}

// Compares the present state with a snapshot that the caller took before changing anything. Exact
// float comparison is enough here, as the corners are set from constants and not computed.
void TraceChanges(const Shown (&before)[kViewportCount]) {
    Shown now[kViewportCount];
    Remember(now);
    for (int i = 0; i < kViewportCount; ++i) {
        const Shown& a = before[i];
        const Shown& b = now[i];
        const bool same = a.active == b.active && a.corner[0][0] == b.corner[0][0] && a.corner[0][1] == b.corner[0][1] &&
                          a.corner[1][0] == b.corner[1][0] && a.corner[1][1] == b.corner[1][1];
        if (same) continue;
        Host::TracePrint(Host::Trace::Camera, "viewport %d rect=(%g,%g)-(%g,%g) mask=0x%X active=%d", i, b.corner[0][0], b.corner[0][1], b.corner[1][0],
                         b.corner[1][1], static_cast<unsigned>(viewports[i].viewport3D.visibleMask), b.active ? 1 : 0);
    }
}

void InitCommon(Graphics::Viewport& vp, float pixelAspect) {
    vp.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
    vp.absoluteCorner[0][0] = vp.absoluteCorner[0][1] = vp.absoluteCorner[1][0] = vp.absoluteCorner[1][1] = 0.0f;
    vp.SetAspectMode(Graphics::Viewport::ASPECT_WIDTH);
    vp.pixel_aspect = pixelAspect;
    vp.SetLodEnabled(true);
    vp.SetHackTransparentDepthWrite(false);
    vp.SetMoBlurSettings({false, 0.5f, 1.0f, Math::Vector2(0.0f, 0.0f), 1.0f});
}

// The matrix turns the view half a circle about Y: X and Z change sign and Y stays, so the picture
// is not mirrored. A point at depth z lies 2000.001 - z in front of the eye.
void InitUI(Graphics::Viewport& vp, uint16_t mask, float pixelAspect) {
    InitCommon(vp, pixelAspect);
    vp.viewportIndex = Graphics::Viewport::VIEWPORT_UI;
    vp.SetVisibleMask(mask);
    vp.SetDepthRange(0.0f, kUIDepthEnd);
    vp.SetOrthoProjection(kUIExtent, kUIExtent, 0.0f, kUIFar);
    Math::Matrix43 eye;
    eye.v[0] = Math::Vector4(-1.0f, 0.0f, 0.0f, 0.0f);
    eye.v[1] = Math::Vector4(0.0f, 1.0f, 0.0f, 0.0f);
    eye.v[2] = Math::Vector4(0.0f, 0.0f, -1.0f, kUIEyeDepth);
    vp.SetCameraMatrix(eye);
}

void Init3D(Graphics::Viewport& vp, uint16_t mask, float pixelAspect) {
    InitCommon(vp, pixelAspect);
    vp.viewportIndex = Graphics::Viewport::VIEWPORT_3D;
    vp.SetVisibleMask(mask);
    vp.SetDepthRange(kUIDepthEnd, 1.0f);
    vp.SetPerspProjectionZ(kViewportPi / 4.0f, 4.0f / 3.0f, k3DNear, k3DFar);
    // A look from (-4, 0, -4) toward the origin, Y up.
    Math::Matrix43 eye;
    // 0.70710677 is one over the square root of two: the direction (4, 0, 4) scaled to length one.
    eye.MakeLookInternal(2, Math::Vector(0.70710677f, 0.0f, 0.70710677f), 1, Math::Vector(0.0f, 1.0f, 0.0f));
    eye.SetPos(-4.0f, 0.0f, -4.0f);
    vp.SetCameraMatrix(eye);
}

void Attach(Graphics::Viewport& vp) {
    vp.updateThread = true;
    vp.attached = true;
    vp.RenderAttach();
}

} // namespace

void zViewportInit(Graphics::ScreenView* view) {
    // A 16:9 television shows the same picture wider than a 4:3 one by (16/9) / (4/3) = 4/3, which
    // is the width of one pixel relative to its height.
    const float pixelAspect = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? 4.0f / 3.0f : 1.0f;
    InitUI(zViewportNS::ViewportFullUI, 2, pixelAspect);
    for (int i = 0; i < kViewportCount; ++i) {
        // Visibility bits: the full-screen interface has bit 1, interface views bits 4 to 7, and
        // 3D views bits 8 to 11 plus the common bit 0. Viewport 2 thus gets 0x40 and 0x401, and
        // what carries bit 0 can appear in all four scenes.
        InitUI(viewports[i].viewportUI, static_cast<uint16_t>(1u << (4 + i)), pixelAspect);
        Init3D(viewports[i].viewport3D, static_cast<uint16_t>((1u << (8 + i)) | 1u), pixelAspect);
        // Off until a layout is chosen, which agrees with a starting count of 0.
        viewports[i].viewportUI.SetRendering(false);
        viewports[i].viewport3D.SetRendering(false);
    }
    // Added by kind and not viewport by viewport, so the four scenes go in ahead of the interface
    // views and the full-screen interface goes in last.
    for (zViewport& v : viewports) view->AddViewport(&v.viewport3D);
    for (zViewport& v : viewports) view->AddViewport(&v.viewportUI);
    view->AddViewport(&zViewportNS::ViewportFullUI);
}

void zViewportAttach() {
    Attach(zViewportNS::ViewportFullUI);
    for (int i = 0; i < kViewportCount; ++i) {
        zViewport& v = viewports[i];
        Attach(v.viewportUI);
        Attach(v.viewport3D);
        xCamGroup& group = v.zcam->camGroup;
        group.viewportIndex = i;
        group.viewport = &v.viewport3D;
        // A camera already current in the group is given the viewport directly, as setting the
        // group's own field does not reach it. A group may have none yet.
        if (group.iCam) group.iCam->SetViewport(&v.viewport3D);
    }
}

void zViewportAdd3DShadowCaster(Graphics::ProjectShadowView* view, int i) {
    assert(i >= 0 && i < kViewportCount);
    view->AddCasterViewport(&viewports[i].viewport3D);
}

// Moves from the stored layout to the new one by switching only the viewports that differ, so
// going from 2 to 4 leaves 0 and 1 on and turns on 2 and 3. Asking for the layout already in place
// does nothing, not even a refresh.
void zViewportSetSplitScreenMode(int count, eSplitScreenOrientation orientation) {
    assert(count >= 0 && count <= kViewportCount);
    if (count == zViewportNS::splitscreenCount && orientation == zViewportNS::splitscreenOrientation) return;
    Shown before[kViewportCount];
    Remember(before);
    // Runs only when the count shrinks: from 4 to 2 it turns off viewports 2 and 3.
    for (int i = count; i < zViewportNS::splitscreenCount; ++i) SwitchViewport(viewports[i], false);
    if (count == 1) SetRect(viewports[0], kFull);
    else if (count == 2)
        for (int i = 0; i < 2; ++i) SetRect(viewports[i], orientation == VERTICAL ? kTwoSideBySide[i] : kTwoStacked[i]);
    else if (count == 4)
        for (int i = 0; i < 4; ++i) SetRect(viewports[i], kFour[i]);
    // Skipped while the split screens are disabled; zViewportEnableSplitScreens later turns on
    // what the stored count covers.
    if (!zViewportNS::splitscreenDisabled)
        for (int i = zViewportNS::splitscreenCount; i < count; ++i) SwitchViewport(viewports[i], true);
    // Stored after the loops above, since they need the old count to know which viewports to
    // switch.
    zViewportNS::splitscreenCount = count;
    zViewportNS::splitscreenOrientation = orientation;
    // Comes after the rectangles, switches and count have their new values, so a refresh that
    // reads them sees the finished layout.
    Scaleform::SFWrap_RefreshViewports();
    TraceChanges(before);
}

// Leaves the count and rectangles alone, so enabling again needs no new layout.
void zViewportDisableSplitScreens() {
    Shown before[kViewportCount];
    Remember(before);
    for (int i = 0; i < zViewportNS::splitscreenCount; ++i) SwitchViewport(viewports[i], false);
    zViewportNS::splitscreenDisabled = true;
    TraceChanges(before);
}

// Uses the count as it stands now: if the layout went from 2 to 4 while disabled, four viewports
// come on.
void zViewportEnableSplitScreens() {
    Shown before[kViewportCount];
    Remember(before);
    for (int i = 0; i < zViewportNS::splitscreenCount; ++i) SwitchViewport(viewports[i], true);
    zViewportNS::splitscreenDisabled = false;
    TraceChanges(before);
}

// The layout's size, which can exceed the number of viewports showing: it still gives 2 when a
// two-way split is disabled. zViewportGetIsActive tells whether one viewport is on.
int zViewportGetActiveCount() { return zViewportNS::splitscreenCount; }

zCam* zViewportGetCamera(int i) {
    assert(i >= 0 && i < kViewportCount);
    return viewports[i].zcam;
}

Graphics::Viewport* zViewportGet3DViewport(int i) {
    assert(i >= 0 && i < kViewportCount);
    return &viewports[i].viewport3D;
}

Graphics::Viewport* zViewportGetUIViewport(int i) {
    assert(i >= 0 && i < kViewportCount);
    return &viewports[i].viewportUI;
}

bool zViewportGetIsActive(int i) {
    assert(i >= 0 && i < kViewportCount);
    return viewports[i].isActive;
}

bool zViewportGetInvertCameraControlVertical(int i) {
    assert(i >= 0 && i < kViewportCount);
    return viewports[i].invertCameraControlVertical;
}

bool zViewportGetInvertCameraControlHorizontal(int i) {
    assert(i >= 0 && i < kViewportCount);
    return viewports[i].invertCameraControlHorizontal;
}

// A negative index sets the option for all four viewports, which is why only the upper bound is
// asserted.
void zViewportSetInvertCameraControlVertical(int i, bool on) {
    assert(i < kViewportCount);
    for (int v = 0; v < kViewportCount; ++v)
        if (i < 0 || v == i) viewports[v].invertCameraControlVertical = on;
}

void zViewportSetInvertCameraControlHorizontal(int i, bool on) {
    assert(i < kViewportCount);
    for (int v = 0; v < kViewportCount; ++v)
        if (i < 0 || v == i) viewports[v].invertCameraControlHorizontal = on;
}

// Compares height with displayed width. A 640 by 480 picture gives 480 / 640 = 0.75 with square
// pixels, not wide, and 480 / (640 * 4/3) = 0.5625 on a 16:9 set, which is wide.
bool zViewportIsWidescreenMode(const GXRenderModeObj* mode) {
    // Viewport 0 can speak for the others because zViewportInit gives them the same pixel aspect.
    const float pixelAspect = viewports[0].viewport3D.pixel_aspect;
    // Keeps the division below from a zero divisor; the negated test also turns away a pixel
    // aspect that is not a number.
    if (!mode || mode->fbWidth == 0 || !(pixelAspect > 0.0f)) return false;
    // A 16:9 television stretches the same frame buffer wider: its pixels stand for more width.
    return static_cast<float>(mode->efbHeight) / (static_cast<float>(mode->fbWidth) * pixelAspect) < kWidescreenRatio;
}

bool zViewportIsWidescreen() { return zViewportIsWidescreenMode(Graphics::Display::GetRenderModeObj()); }

// Steps through a viewport's players: start with -1, pass back the slot returned, and stop at -1.
// Hidden players and empty slots are passed over. It goes by each player's viewportIndex, not by
// the bits that zViewportAddPlayer sets.
int zViewportGetNextPlayer(int viewport, int after) {
    for (int slot = after < 0 ? 0 : after + 1; slot < kMaxPlayers; ++slot) {
        const zPlayer* p = slot < globals.players.numPlayers ? globals.players.playerArray[slot] : nullptr;
        if (p && !p->hidden && p->viewportIndex == viewport) return slot;
    }
    return -1;
}

// Reaches all four cameras whether or not their viewport is showing, so one switched on later has
// already entered the scene.
void zViewportSceneEnter(zScene* scene) {
    for (zViewport& v : viewports) v.zcam->SceneEnter(scene);
    zCamMarkerSceneEnter();
}

void zViewportSceneExit() {
    for (zViewport& v : viewports) v.zcam->SceneExit();
}

void zViewportSceneSetup() {
    for (zViewport& v : viewports) v.zcam->zCamSceneSetup();
    zCamPoolBase::StopAllPools();
}

void zViewportReset() {
    for (zViewport& v : viewports) v.zcam->zCamReset(true);
}

// Cameras of viewports that are off stand still, which includes all of them while the split
// screens are disabled.
void zViewportUpdate(float dt) {
    for (int i = 0; i < zViewportNS::splitscreenCount; ++i)
        if (viewports[i].isActive) viewports[i].zcam->zCamUpdate(dt);
}

// Returns true only for a point inside the view, with `out` running from -1 to 1 on both axes.
// `out` is also filled for points outside, so a caller can still tell the direction; it stays
// untouched only when w is exactly 0.
bool zViewportWorldToScreen(int i, const xVec3& p, xVec2& out) {
    assert(i >= 0 && i < kViewportCount);
    const Graphics::Viewport& vp = viewports[i].viewport3D;
    Graphics::ViewMatrix m;
    Math::Matrix43 inverse;
    // Built from the camera group's own matrix, so the result follows the camera and not the
    // camera matrix last set on the viewport.
    Graphics::Viewport::ComputeCameraAndProjectionMatrix(m, inverse, RendererCameraMatrix(viewports[i].zcam->camGroup.mat), vp.viewMat[1]);
    auto row = [&p](const Math::Vector4& r) { return r.data.x * p.x + r.data.y * p.y + r.data.z * p.z + r.data.w; };
    const float x = row(m.mat.v[0]), y = row(m.mat.v[1]), z = row(m.mat.v[2]), w = row(m.col3);
    if (w == 0.0f) return false;
    out = {x / w, y / w};
    // Dividing by a negative w flips both signs, which the negation undoes: x = 2 with w = -4
    // gives -0.5 and then 0.5.
    if (w < 0.0f) {
        // Behind the camera: mirrored, so the point's side of the screen is kept.
        out = {-out.x, -out.y};
        return false;
    }
    // Projected depth runs from -1 to 0 here, and adding 1 moves it to 0 to 1: z / w = -0.25
    // becomes 0.75.
    const float depth = z / w + 1.0f;
    if (depth < 0.0f || depth > 1.0f) return false;
    return out.x >= -1.0f && out.x <= 1.0f && out.y >= -1.0f && out.y <= 1.0f;
}

namespace {
// The player slots each viewport's camera follows, one bit per slot.
uint8_t sViewportPlayers[kViewportCount] = {};
// Eight is the number of bits in a viewport's uint8_t mask; the bit of a higher slot would be lost
// in the narrowing cast.
bool ViewportPlayerInRange(int viewport, int player) { return viewport >= 0 && viewport < kViewportCount && player >= 0 && player < 8; }
} // namespace

// Keeps the bit set and the camera's targets in step. Adding a player twice leaves the bits as
// they are, but the camera is told both times. The player's own viewportIndex is not changed here.
void zViewportAddPlayer(int viewport, int player) {
    if (!ViewportPlayerInRange(viewport, player)) return;
    sViewportPlayers[viewport] = static_cast<uint8_t>(sViewportPlayers[viewport] | (1u << player));
    if (zCam* cam = viewports[viewport].zcam) cam->AddPlayerTarget(player);
}

void zViewportRemovePlayer(int viewport, int player) {
    if (!ViewportPlayerInRange(viewport, player)) return;
    // Clears one bit and keeps the rest: 0b0101 without player 2 becomes 0b0001.
    sViewportPlayers[viewport] = static_cast<uint8_t>(sViewportPlayers[viewport] & ~(1u << player));
    if (zCam* cam = viewports[viewport].zcam) cam->RemovePlayerTarget(player);
}

// Looks only at players that zViewportGetNextPlayer returns, so a hidden cheater does not count
// and a viewport with no players gives false.
bool zViewportIsAnyCheating(int viewport) {
    for (int i = zViewportGetNextPlayer(viewport, -1); i >= 0; i = zViewportGetNextPlayer(viewport, i))
        if (globals.players.playerArray[i]->cheatMode) return true;
    return false;
}

// Answers from the bit set alone. The range test comes first, so a bad index gives false without
// reading the array.
bool zViewportHasPlayer(int viewport, int player) {
    return ViewportPlayerInRange(viewport, player) && (sViewportPlayers[viewport] & (1u << player)) != 0;
}
