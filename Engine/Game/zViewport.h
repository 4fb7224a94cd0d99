#pragma once
// The game's viewports of the main screen view: up to four player viewports (a 3-D picture, an
// interface layer and a game camera each) that split the screen, and one full-screen interface
// viewport.

#include "Engine/Game/zCamera.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace Graphics {
class ScreenView;
class ProjectShadowView;
} // namespace Graphics

/// Split-screen layouts of two viewports: stacked top and bottom, or side by side.
enum eSplitScreenOrientation : int { HORIZONTAL = 0, VERTICAL = 1 };

/// Game viewports.
constexpr int kViewportCount = 4;

/// One game viewport: its camera, whether it shows, the renderer's viewports of its 3-D picture and
/// of its interface, and the inversion of its camera stick (vertical on: the stick's y as it comes).
struct zViewport {
    zCam* zcam = nullptr;
    bool isActive = false;
    Graphics::Viewport viewport3D{};
    Graphics::Viewport viewportUI{};
    bool invertCameraControlVertical = false;
    bool invertCameraControlHorizontal = false;
};

namespace zViewportNS {
extern zViewport viewports[kViewportCount];
/// The full-screen interface viewport.
extern Graphics::Viewport ViewportFullUI;
/// Viewports in use; 0 until the first mode is set.
extern int splitscreenCount;
extern eSplitScreenOrientation splitscreenOrientation;
/// While set, a mode change switches no viewport on.
extern bool splitscreenDisabled;
} // namespace zViewportNS

/// Sets the viewports up and lists them in the view: 3-D 0..3, interface 0..3, full-screen interface.
void zViewportInit(Graphics::ScreenView* view);
/// Attaches the viewports to the renderer and binds each camera group to its 3-D viewport.
void zViewportAttach();
/// Lets the projected-shadow view cast into viewport i's 3-D viewport.
void zViewportAdd3DShadowCaster(Graphics::ProjectShadowView* view, int i);

/// Uses `count` viewports (0 to 4) laid out by the table of 1, 2 (by orientation) and 4.
void zViewportSetSplitScreenMode(int count, eSplitScreenOrientation orientation);
void zViewportDisableSplitScreens();
void zViewportEnableSplitScreens();
int zViewportGetActiveCount();

// Access by viewport index, 0 to 3.
zCam* zViewportGetCamera(int i);
Graphics::Viewport* zViewportGet3DViewport(int i);
Graphics::Viewport* zViewportGetUIViewport(int i);
bool zViewportGetIsActive(int i);
bool zViewportGetInvertCameraControlVertical(int i);
bool zViewportGetInvertCameraControlHorizontal(int i);
/// i below 0 sets all four.
void zViewportSetInvertCameraControlVertical(int i, bool on);
void zViewportSetInvertCameraControlHorizontal(int i, bool on);
/// Whether the picture in use is wide: the render mode's embedded frame buffer height over its
/// width, as the television shows it (the viewports' pixels `pixel_aspect` wide, 4/3 on a 16:9
/// console), below 0.73.
bool zViewportIsWidescreen();
bool zViewportIsWidescreenMode(const GXRenderModeObj* mode);

/// The next player slot after `after` (from 0 when below 0) whose player is shown in the viewport;
/// -1 when none.
int zViewportGetNextPlayer(int viewport, int after);

// The cameras of all four viewports through the scene's life, in index order.
void zViewportSceneEnter(zScene* scene);
void zViewportSceneExit();
void zViewportSceneSetup();
void zViewportReset();
/// The camera update of every active viewport in use.
void zViewportUpdate(float dt);

/// Projects a world point into viewport i's normalised screen coordinates (-1 to 1); false when it
/// is behind the camera (mirrored coordinates), beyond the depth range or off the screen.
bool zViewportWorldToScreen(int i, const xVec3& p, xVec2& out);
/// Adds or removes player slot `player` as a target of the camera of viewport `viewport` (and of
/// its primary camera when that takes player targets); either outside 0..3 is ignored.
void zViewportAddPlayer(int viewport, int player);
void zViewportRemovePlayer(int viewport, int player);
/// Whether player slot `player` is a target of the viewport's camera.
bool zViewportHasPlayer(int viewport, int player);
/// Whether any of the viewport's players is in cheat mode.
bool zViewportIsAnyCheating(int viewport);
