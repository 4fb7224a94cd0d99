/*
 * Drives the UI movies from the engine's update, swap and display calls, holding the coordinator's
 * heap lock around each walk over the views. Startup fetches the coordinator, and the update and
 * draw passes do nothing until it is there. Update brings each view up to date in a chain of early
 * exits and then switches movies; display draws the views of one viewport. The player state
 * arrives through the listener callback and decides whether movies are touched. Custom texts go
 * through one renderer, built the first time it is needed and a font movie is loaded.
 */
#include "Source/Engine/Scaleform/ScaleformModule.h"

#include "Platform/UIMovie/GFxMovieView.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Scaleform/CustomCommandHandler.h"
#include "Source/Engine/Scaleform/CustomImageCreator.h"
#include "Source/Engine/Scaleform/CustomTranslator.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/World/ScaleformOGAsset.h"

#include <new>

namespace Scaleform {

// Stage 0 asks for the startup and swap events, stage 3 for the update; the overrides ignore their
// stage argument.
ScaleformModule::ScaleformModule() {
    events.stage[0] = System::kEventStartup | System::kEventSwapUpdate;
    events.stage[3] = System::kEventUpdate;
}

void ScaleformModule::Startup(int) {
    coordinator = &Coordinator::GetCoord();
    // Held until the handlers are installed, since the listener and the handler objects are set up
    // under the coordinator's heap lock.
    coordinator->LockHeap();
    coordinator->AddListener(this);
    // The handlers live as long as the coordinator: made once, even over a second start.
    if (!commandHandler_) {
        commandHandler_ = new CustomCommandHandler(coordinator);
        externalHandler_ = new ExternalInterfaceHandler(coordinator);
        translator_ = new CustomTranslator;
        imageCreator_ = new CustomImageCreator;
        coordinator->SetHandlers(commandHandler_, externalHandler_);
        if (translator_) coordinator->SetTranslator(translator_);
        if (imageCreator_) coordinator->SetImageCreator(imageCreator_);
    }
    coordinator->UnlockHeap();
    // Stays true until an Update pass gets beyond the unloading check.
    stopped = true;
}

// Ends the first-frame shortcut of Update at the swap, even if display was not called in between.
void ScaleformModule::SwapUpdate(int) {
    if (curState != eState_Stopped) firstFrame = false;
}

// Only raises the stopped flag; leaving the stopped state does not lower it, that is left to the
// next full Update.
void ScaleformModule::sfPlayerStateChanged(eSFPlayerState state) {
    if (state == eState_Stopped) stopped = true;
    curState = state;
}

void ScaleformModule::Update(int) {
    // The null test must come before IsEnabled, as an update can arrive before Startup has set the
    // coordinator.
    if (curState == eState_Stopped || !coordinator || !coordinator->IsEnabled()) return;
    coordinator->LockHeap();
    // A pass that finds unloaded movies only cleans up and switches, so no view is advanced in it.
    // Each early return from here on has to release the heap lock itself.
    if (coordinator->GetMoviesUnloaded()) {
        coordinator->CleanupMovies();
        coordinator->SwitchMovies();
        coordinator->UnlockHeap();
        return;
    }
    stopped = false;
    // Until a swap or a draw has cleared the flag, passes switch movies without updating any view.
    if (firstFrame) {
        coordinator->SwitchMovies();
        coordinator->UnlockHeap();
        return;
    }
    fsHandler = coordinator->GetFSHandler();
    eiHandler = coordinator->GetEIHandler();
    // The state is tested again for each view, so a change to unloading during one view's update
    // ends the walk before the next.
    while (curState != eState_Unloading) {
        ViewNode* view = coordinator->GetNextMovie(eSFBuffer_Render);
        if (!view) break;
        UpdateView(view);
    }
    coordinator->SwitchMovies();
    coordinator->UnlockHeap();
}

// Runs the view through its gates in order: stop, pause, first advance, viewport, queued events,
// time step. Update calls it with the heap locked.
void ScaleformModule::UpdateView(ViewNode* view) {
    // Clearing loaded makes the stop happen once; the next pass leaves at the test below.
    if (view->destroyed && view->loaded) {
        if (view->curOGAsset) view->curOGAsset->movieStopped();
        coordinator->GraphicsStopMovie(view);
        view->loaded = false;
        return;
    }
    if (!view->loaded) return;
    // The first pass after a pause gets past this test and sets the mark; the second and later
    // ones return here.
    if (view->paused && view->pauseCaughtUp) return;
    if (!view->pMovieUpd) return;
    if (view->paused) {
        // One more pass only marks a paused view; later passes skip it.
        view->pauseCaughtUp = true;
        return;
    }
    if (view->pausedByTRC) return;
    // Reset while running, so that the next pause gets its marking pass again.
    view->pauseCaughtUp = false;
    // A step of zero sets the movie up without moving time. display skips a view until this has
    // happened.
    if (view->firstUpdate) {
        view->pMovieUpd->Advance(0.0f);
        view->firstUpdate = false;
    }
    if (view->refreshViewport) {
        // The rectangle only tells whether the owner has an area to show: its size is tested, but
        // the viewport itself is taken from the screen. A view without an owner counts as empty.
        const Graphics::Rect2D rect = view->curOGAsset ? view->curOGAsset->refreshViewport() : Graphics::Rect2D{0, 0, 0, 0};
        if (rect.w != 0 && rect.h != 0) {
            view->refreshViewport = false;
            view->renderMovie = true;
            view->RefreshViewport();
            view->pMovieUpd->Advance(0.0f);
            view->pMovieUpd->SetVisible(true);
        } else {
            // A view that never rendered stops asking until something sets the flag again.
            view->refreshViewport = view->renderMovie;
        }
    }
    // Handled after the viewport block on purpose: the flag raised here is first seen in the next
    // pass.
    if (view->refreshNextFrame) {
        view->refreshNextFrame = false;
        view->refreshViewport = true;
    }
    // Events of a view that is not rendering stay queued until it does.
    if (!view->renderMovie) return;
    // A script call may stop the movie: what is queued after it is only deleted.
    view->ApplyPendingEvents();
    // The events just applied may have cleared the view or taken its movie, so both are tested
    // again before the time step.
    if (view->cleared || !view->pMovieUpd) return;
    view->pMovieUpd->Advance(Globals::ReadDT());
}

// Masks are compared whole, not bit by bit: 0x30, which joins 0x10 and 0x20, matches no case and
// gives viewport 4.
unsigned int ScaleformModule::ViewportOfMask(unsigned int layerMask) {
    switch (layerMask) {
    case 0x10: return 0;
    case 0x20: return 1;
    case 0x40: return 2;
    case 0x80: return 3;
    default: return kFullScreenViewport;
    }
}

// Without a font movie, or when the allocation fails, nothing is remembered and the next call
// searches again. Once built, the renderer is returned without a search.
CustomTextRenderer* ScaleformModule::TextRenderer() {
    if (customTextRenderer_ || !coordinator) return customTextRenderer_;
    for (auto* n = coordinator->pMovieDefs.First(); n != coordinator->pMovieDefs.End(); n = n->next) {
        const MovieNode* movie = Util::PoolList<MovieNode*>::Value(n);
        if (!movie->assetFont || !movie->data) continue;
        void* block = Memory::AllocGlobalHeap(sizeof(CustomTextRenderer), Memory::GlobalHeapMain, eMemMgrTag_Scaleform, false);
        if (!block) return nullptr;
        customTextRenderer_ = new (block) CustomTextRenderer(movie->data, coordinator->pRenderConfig, static_cast<float>(Graphics::Display::GetScreenWidth()),
                                                             static_cast<float>(Graphics::Display::GetScreenHeight()));
        break;
    }
    return customTextRenderer_;
}

// Both callers hold the coordinator's heap lock.
void ScaleformModule::DrawCustomTexts() {
    if (CustomTextRenderer* renderer = TextRenderer()) renderer->RenderText();
}

void ScaleformModule::display(unsigned int layerMask) {
    if (!coordinator || !coordinator->IsEnabled()) return;
    const unsigned int viewport = ViewportOfMask(layerMask);
    // With no movies to show, the texts are still drawn, but only for the full-screen viewport, so
    // they appear once and not for each layer.
    if (curState == eState_Stopped || curState == eState_Unloading) {
        if (viewport != kFullScreenViewport) return;
        coordinator->LockHeap();
        DrawCustomTexts();
        coordinator->UnlockHeap();
        return;
    }
    coordinator->LockHeap();
    firstFrame = false;
    // Highest display layer first, so a lower layer's movie is drawn over a higher one's.
    while (ViewNode* view = coordinator->GetNextMovie(eSFBuffer_Render)) {
        // Skips views that are unowned, cleared, not yet advanced or meant for another viewport.
        // The walk still runs on to the null that ends the iteration.
        if (view->loaded && view->curOGAsset && view->renderMovie && !view->cleared && !view->firstUpdate && view->viewnum == viewport && view->pMovieUpd)
            view->pMovieUpd->Display();
    }
    if (!coordinator->firstMovie) coordinator->ResetMovieIterator();
    if (viewport == kFullScreenViewport) DrawCustomTexts();
    // Follows the last draw, inside the lock. The stopped path above returns without this reset.
    Graphics::RenderState::WiiSetDefaultStates(true);
    Graphics::RenderState::InvalidateCache(false);
    coordinator->UnlockHeap();
}

// Does not look at the player state, unlike display, so the texts show whether movies run or not.
void ScaleformModule::displayCustomTextsOnly() {
    if (!coordinator || !coordinator->IsEnabled()) return;
    coordinator->LockHeap();
    DrawCustomTexts();
    coordinator->UnlockHeap();
}

// Asking can itself build the renderer, if a font movie has been loaded by now.
bool ScaleformModule::IsCustomTextRendererAvailable() { return TextRenderer() != nullptr; }

void ScaleformModule::SetCustomText(const char* text, float posX, float posY, float posX2, float posY2, CustomTextRendererFontParams& fontParams,
                                    CustomTextHAlignment hAlign, CustomTextVAlignment vAlign, float pixelOffsetX, float pixelOffsetY) {
    if (CustomTextRenderer* renderer = TextRenderer()) renderer->SetText(text, posX, posY, posX2, posY2, fontParams, hAlign, vAlign, pixelOffsetX, pixelOffsetY);
}

void ScaleformModule::ClearCustomText() {
    CustomTextRenderer* renderer = TextRenderer();
    if (!renderer) return;
    renderer->nextFrameTextCount = 0;
    // A change is flagged only when texts are on show; with none there is nothing to remove from
    // the screen.
    if (renderer->textCount != 0) renderer->SetTextChanged();
}

namespace {
// Must stand before the registrator, which takes its address: objects in one file are constructed
// in order of definition.
ScaleformModule sfMod;
System::ModuleRegistrator gScaleformRegistrator(&sfMod, "ScaleformModule");
} // namespace

// Holds a constant address, so it is set before constructors run, though the module it points to
// may not be constructed yet.
ScaleformModule* scaleformModule = &sfMod;

} // namespace Scaleform
