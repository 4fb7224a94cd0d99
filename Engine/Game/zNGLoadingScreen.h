#pragma once
// The loading screen shown while the game starts up and while scenes load: a UI movie that runs by
// itself, or a set of widgets over a slide show of full-screen pictures and full-motion movies. It
// runs on its own clock; while it runs the HOME button menu may not open and pad status is not read.

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Schema/LoadingScreen.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/System/Time.h"

#include <cstdint>

class zUI;
class zUIGroup;

namespace World {
class ImmediateInstanceArticle;
}

/// Type index of loading screens.
constexpr uint32_t kLoadingScreenTypeIndex = 202;
/// Bytes of the buffer that holds a loading screen's widgets and its two pointer arrays.
constexpr uint32_t kLoadingScreenMemoryBytes = 10240;

class zNGLoadingScreen {
public:
    zNGLoadingScreen();

    /// Starts the screen for a scene (0 at start-up and for the menu); the second argument is not
    /// read. A null asset leaves it idle, but the HOME menu and pad status stay off until Stop.
    void Start(Zozu::LoadingScreen* asset, unsigned int, unsigned int sceneID);
    /// Advances it by the time since the last step; nothing when idle.
    void Step();
    /// Takes the captions away before the screen stops.
    void PreStop();
    /// Ends it: the HOME menu and pad status come back, the movie queue is emptied.
    void Stop();
    /// Restores the clear colour saved at the start, once.
    void Cleanup();
    bool IsActive() const { return mAsset != nullptr; }
    bool IsFlash() const { return mIsFlash; }
    /// Delivers an event to the screen's widget or group of an id.
    void CustomSignal(xBase* from, unsigned long long target, unsigned int event, Zozu::EventAny* params);

    World::EntityHandleBase* mHandle = nullptr; ///< the running asset's handle, parent of its pictures' articles
    Zozu::LoadingScreen* mAsset = nullptr;
    const Zozu::zScaleformAsset* mSfAsset = nullptr;
    zScaleform mSfObj;
    bool mIsFlash = false;
    uint32_t currentIndex = 0;
    uint64_t nextLoadingScreenID = 0; ///< the asset the next start uses; set by portals
    float width = 1280.0f, height = 720.0f, xPos = 0.0f, yPos = 0.0f;
    Graphics::ColorF oldBackgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};
    bool cleaned = true;
    World::EntityHandleBase* immediatePrototypePointer = nullptr;
    World::ImmediateInstanceArticle* immediateArticlePointer = nullptr;
    bool pictureActivated = false; ///< the screen activated the picture's prototype and holds that reference
    ::zUI** uiElements = nullptr;
    zUIGroup** uiGroups = nullptr;
    uint32_t uiElementCount = 0;
    uint32_t uiGroupCount = 0;
    float timer = 0.0f;
    System::Time thisTime = {0}, lastTime = {0};
    bool showingFMV = false;

private:
    /// Sizes and places the background picture for the monitor's shape.
    void FitBackground();
    /// Makes the widgets and groups of the asset in the buffer.
    void MakeWidgets();
    /// The slide show's step by dt seconds.
    void StepSlides(float dt);
    /// The background entry after a change of `steps` entries.
    uint32_t NextEntry(uint32_t steps) const;
    void DrawPicture();
    void ForgetPicture();
};

extern zNGLoadingScreen gNGLoadingScreen;

/// The first widget, else the first group, of the running screen with an id; null if none.
xBase* UIGroupUIDLookup(unsigned long long id);
/// Sends an event to `to` through the running screen's routing.
void UIGroupEventHandler(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
/// The widget layer's signal hook while a screen runs: forwards to its CustomSignal.
void CustomSignalHandler(::zUI* from, unsigned long long target, unsigned int event, Zozu::EventAny* params, void* context);
