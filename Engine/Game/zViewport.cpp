// Waits for the cameras: viewport 0 shows with its camera, the split-screen switch and layout are
// recorded; the screen view gets each game viewport's 3-D and UI viewports, drawn while the game
// viewport is active, over the whole screen, the 3-D one showing what is visible by default and the UI
// one the user interface; the shadow view casts into the 3-D ones. Cameras, projections and split
// layouts come with the cameras.
#include "Engine/Game/zViewport.h"

#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/View.h"

#include <initializer_list>

namespace {
iCamera gCameras[kViewportCount];
zCam gCams[kViewportCount] = {zCam(&gCameras[0]), zCam(&gCameras[1]), zCam(&gCameras[2]), zCam(&gCameras[3])};
} // namespace

namespace zViewportNS {
zViewport viewports[kViewportCount] = {{&gCams[0], true}, {&gCams[1], false}, {&gCams[2], false}, {&gCams[3], false}};
int splitscreenCount = 1;
bool splitScreensEnabled = false;
} // namespace zViewportNS

// Until the game cameras drive them, the 3-D viewports look from a fixed point in front of the
// level's start, 5.5 units back and 2.2 up, down toward (1, 1.2, -0.5), one radian high on a 4:3
// picture: a camera frame's columns are its left, up and forward axes and its position.
constexpr float kStartFovy = 1.0f;
constexpr float kStartForward[3] = {0.0f, -0.16439899f, -0.98639392f};
constexpr float kStartUp[3] = {0.0f, 0.98639392f, -0.16439899f};
constexpr float kStartEye[3] = {1.0f, 2.2f, 5.5f};

static Math::Matrix43 StartView() {
    Math::Matrix43 m;
    for (int r = 0; r < 3; ++r) m.v[r] = Math::Vector4(r == 0 ? -1.0f : 0.0f, kStartUp[r], kStartForward[r], kStartEye[r]);
    return m;
}

void zViewportInit(Graphics::ScreenView* view) {
    for (zViewport& v : zViewportNS::viewports) {
        v.viewport3D.SetCameraMatrix(StartView());
        v.viewport3D.SetPerspProjection(kStartFovy, 4.0f / 3.0f);
        v.viewportUI.viewportIndex = Graphics::Viewport::VIEWPORT_UI;
        v.viewport3D.SetVisibleMask(Graphics::VISIBILITY_MASK_DEFAULT);
        v.viewportUI.SetVisibleMask(Graphics::VISIBILITY_MASK_UI);
        for (Graphics::Viewport* p : {&v.viewport3D, &v.viewportUI}) {
            p->SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
            p->SetDepthRange(0.0f, 1.0f);
            p->SetRendering(v.isActive);
        }
        view->AddViewport(&v.viewport3D);
        view->AddViewport(&v.viewportUI);
    }
}
void zViewportAttach() {}
void zViewportAdd3DShadowCaster(Graphics::ProjectShadowView* view, int viewport) {
    if (view && viewport >= 0 && viewport < kViewportCount) view->AddCasterViewport(&zViewportNS::viewports[viewport].viewport3D);
}

xCamGroup* zViewportGetCamera(int index) { return index >= 0 && index < kViewportCount ? zViewportNS::viewports[index].zcam : nullptr; }
void zViewportEnableSplitScreens() { zViewportNS::splitScreensEnabled = true; }
void zViewportDisableSplitScreens() { zViewportNS::splitScreensEnabled = false; }

void zViewportSetSplitScreenMode(int count, zViewportOrientation) {
    zViewportNS::splitscreenCount = count < 1 ? 1 : (count > kViewportCount ? kViewportCount : count);
}

void zViewportSceneEnter(zScene*) {}
void zViewportSceneExit() {}

namespace {
// The player slots each viewport's camera follows, one bit per slot.
uint8_t sViewportPlayers[kViewportCount] = {};
bool ViewportPlayerInRange(int viewport, int player) { return viewport >= 0 && viewport < kViewportCount && player >= 0 && player < 8; }
} // namespace

void zViewportAddPlayer(int viewport, int player) {
    if (ViewportPlayerInRange(viewport, player)) sViewportPlayers[viewport] = static_cast<uint8_t>(sViewportPlayers[viewport] | (1u << player));
}

void zViewportRemovePlayer(int viewport, int player) {
    if (ViewportPlayerInRange(viewport, player)) sViewportPlayers[viewport] = static_cast<uint8_t>(sViewportPlayers[viewport] & ~(1u << player));
}

bool zViewportHasPlayer(int viewport, int player) {
    return ViewportPlayerInRange(viewport, player) && (sViewportPlayers[viewport] & (1u << player)) != 0;
}
