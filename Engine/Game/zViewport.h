#pragma once
// The game's viewports of the main screen view: split screens, their cameras and their scenes.

#include "Engine/Game/zCamera.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace Graphics {
class ScreenView;
class ProjectShadowView;
} // namespace Graphics

/// Split-screen layouts.
enum zViewportOrientation : int { HORIZONTAL = 0, VERTICAL = 1 };

/// Game viewports.
constexpr int kViewportCount = 4;

/// One game viewport: its camera, whether it shows, and the renderer's viewports of its 3-D picture
/// and of its user interface.
struct zViewport {
    zCam* zcam = nullptr;
    bool isActive = false;
    Graphics::Viewport viewport3D{};
    Graphics::Viewport viewportUI{};
};

namespace zViewportNS {
extern zViewport viewports[kViewportCount];
/// Viewports the split screen uses.
extern int splitscreenCount;
/// Split screens are switched on.
extern bool splitScreensEnabled;
} // namespace zViewportNS

/// Gives the screen view its viewports.
void zViewportInit(Graphics::ScreenView* view);
/// Attaches the viewports for rendering.
void zViewportAttach();
/// Lets a shadow view cast 3-D shadows into a viewport.
void zViewportAdd3DShadowCaster(Graphics::ProjectShadowView* view, int viewport);
/// The camera of game viewport `index`; null outside 0..3.
xCamGroup* zViewportGetCamera(int index);
void zViewportEnableSplitScreens();
void zViewportDisableSplitScreens();
/// Sets how many viewports the split screen uses (at least 1, at most 4) and how they are laid out.
void zViewportSetSplitScreenMode(int count, zViewportOrientation orientation);
/// The viewports show a scene, and stop showing it.
void zViewportSceneEnter(zScene* scene);
void zViewportSceneExit();
/// Adds or removes player slot `player` as a target of the camera of viewport `viewport`; either
/// outside 0..3 is ignored.
void zViewportAddPlayer(int viewport, int player);
void zViewportRemovePlayer(int viewport, int player);
/// Whether player slot `player` is a target of the viewport's camera.
bool zViewportHasPlayer(int viewport, int player);
