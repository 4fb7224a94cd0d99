// The coordinator's part in script calls: string-argument calls and the wide-screen decision.
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/SFEventNode.h"
#include "Source/Engine/Scaleform/ViewNode.h"

namespace Scaleform {

void Coordinator::InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const char** args) {
    ViewNode* view = GetMovieByAsset(oga);
    if (!view || view->paused || view->destroyed) return;
    SFEventNode* node = SFEventNode::Create(args ? numArgs : 0);
    if (!node) return;
    node->SetStr(funcName);
    for (unsigned int i = 0; i < node->numArgs; ++i) {
        if (args[i])
            node->arg[i].SetString(args[i]);
        else
            node->arg[i].SetNull();
    }
    node->e = eSFEvent_InvokeASFunc;
    view->QueueEvent(node);
}

bool Coordinator::IsWidescreen() {
    // Decided once, by whichever asks first: a view's refresh or the game. Until the main screen view
    // has its UI viewport the start value stands and the question stays open.
    if (!isFirstFunctionCall) return isWidescreen;
    const Graphics::ScreenView* screen = Graphics::g_mainScreenView;
    for (int i = 0; screen && i < screen->viewportCount; ++i) {
        const Graphics::Viewport* viewport = screen->viewports[i];
        if (viewport && viewport->viewportIndex == Graphics::Viewport::VIEWPORT_UI) {
            isWidescreen = viewport->pixel_aspect > 1.0f;
            isFirstFunctionCall = false;
            break;
        }
    }
    return isWidescreen;
}

} // namespace Scaleform
