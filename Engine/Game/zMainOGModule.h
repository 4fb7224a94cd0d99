#pragma once
// The game's engine module: builds the game's render graph at start-up and advances the game
// application once per engine update (stage 2).

#include "Engine/Game/zMainApp.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Space.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/System/Module.h"

namespace ZevaroDE {

class zMainOGModule : public System::Module {
public:
    zMainOGModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    /// Builds the primary scene, the main screen view and the projected-shadow view.
    void Startup(int stage) override;
    /// Destroys the shadow view and the scene, and frees the scene's block.
    void Shutdown(int stage) override;
    /// Runs the model updaters.
    void StepEnd(int stage) override;
    /// Attaches the render graph.
    void FirstUpdate(int stage) override;
    /// One step of the game application.
    void Update(int stage) override;
    /// Creates the screen render target (only during the game's start-up).
    void RenderStartup(int stage) override;
    void RenderShutdown(int stage) override;

    eModGameState gameState = eMainInit;
};

/// Buckets of the projected-shadow view: 2 x 2 tiles in each of three colour channels.
constexpr int kShadowBuckets = 12;

extern Graphics::SceneData TheScene;
extern Graphics::MaterialDepotSpace TheCameraSpace;
extern Graphics::ScreenRenderTargetWii TheScreenTarget;
extern Graphics::ScreenView MainScreenView;
extern Graphics::ProjectShadowView* TheProjectShadowView;
extern Graphics::ProjectShadowView::Bucket* TheProjectShadowBucketList;
/// Screen width over height; 4/3 until the render start-up measures it.
extern float MonitorAspectRatio;

} // namespace ZevaroDE

/// The game module.
extern ZevaroDE::zMainOGModule mainOGMod;

namespace Graphics {
/// The main screen view.
ScreenView* HackGetScreenView();
float HackGetMonitorAspectRatio();
} // namespace Graphics

/// The HOME button menu's callback when it may not open: shows the "not now" icon movie.
void DisplayHBMDisallowedIcon();
