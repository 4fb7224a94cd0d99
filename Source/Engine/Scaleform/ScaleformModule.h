#pragma once
// The engine module that drives the UI movies: each update pass applies the views' queued script
// calls, re-places views and advances the running movies; each UI viewport's draw shows its movies
// and, on the full-screen one, the custom texts. It listens to the coordinator's player state and
// holds the custom text renderer and the kit handlers it installs at start.

#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/CustomTextRenderer.h"
#include "Source/Engine/System/Module.h"

class GFxMovieDef;

namespace Scaleform {

class CustomCommandHandler;
class CustomImageCreator;
class CustomTranslator;
class ExternalInterfaceHandler;

class ScaleformModule : public System::Module, public ScaleformListener {
public:
    /// The UI viewport number of the full-screen UI, which also shows the custom texts.
    static constexpr unsigned int kFullScreenViewport = 4;

    ScaleformModule();

    /// Takes the coordinator, installs the kit handlers, listens to the player state.
    void Startup(int stage) override;
    void Shutdown(int) override {}
    /// The update pass over the coordinator's views.
    void Update(int stage) override;
    void RenderStartup(int) override {}
    void RenderShutdown(int) override {}
    void SwapUpdate(int stage) override;
    void sfPlayerStateChanged(eSFPlayerState state) override;

    /// Draws the movies of the UI viewport the mask selects (0x10, 0x20, 0x40, 0x80: viewports 0 to
    /// 3; any other mask viewport 4 with the custom texts), then puts the pipe back into the
    /// renderer's defaults; nothing while the layer is off.
    void display(unsigned int layerMask);
    /// Draws only the custom texts (over a full-screen movie's frame).
    void displayCustomTextsOnly();

    bool IsCustomTextRendererAvailable();
    /// Adds a text to the custom texts' next set; nothing without the font library movie.
    void SetCustomText(const char* text, float posX, float posY, float posX2, float posY2, CustomTextRendererFontParams& fontParams,
                       CustomTextHAlignment hAlign, CustomTextVAlignment vAlign, float pixelOffsetX, float pixelOffsetY);
    /// Empties the next set; shown texts go at the next draw.
    void ClearCustomText();

    /// The UI viewport number of a layer mask.
    static unsigned int ViewportOfMask(unsigned int layerMask);
    /// The custom text renderer, made over the first font library movie the coordinator has
    /// loaded; null before there is one.
    CustomTextRenderer* TextRenderer();

    Coordinator* coordinator = nullptr;
    GFxFSCommandHandler* fsHandler = nullptr;
    GFxExternalInterface* eiHandler = nullptr;
    eSFPlayerState curState = eState_Stopped;
    bool firstFrame = true;
    bool stopped = false;

private:
    void UpdateView(ViewNode* view);
    void DrawCustomTexts();

    CustomTextRenderer* customTextRenderer_ = nullptr;
    CustomCommandHandler* commandHandler_ = nullptr;
    ExternalInterfaceHandler* externalHandler_ = nullptr;
    CustomTranslator* translator_ = nullptr;
    CustomImageCreator* imageCreator_ = nullptr;
};

extern ScaleformModule* scaleformModule;

} // namespace Scaleform
