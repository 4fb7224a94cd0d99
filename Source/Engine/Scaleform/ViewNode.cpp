/*
 * Gives each view the storage of its event queue and fits its movie to the screen. The constructor
 * carves the queue's nodes out of one heap block, which the destructor frees only after destroying
 * the queued events and detaching the pool.
 */
#include "Source/Engine/Scaleform/ViewNode.h"

#include "Platform/UIMovie/GFxMovieView.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Scaleform/Coordinator.h"

namespace Scaleform {

namespace {

// The UI's stretch of the movie stage over the screen, and the aspect trims of 480- and 528-line
// screens.
constexpr float kViewScaleStretch = 1.12f;
constexpr float kAspectTrim480 = 0.95f;
constexpr float kAspectTrim528 = 1.1f;

} // namespace

ViewNode::ViewNode() {
    buffer = static_cast<unsigned char*>(Memory::AllocGlobalHeap(kBufferBytes, Memory::GlobalHeapMain, eMemMgrTag_Scaleform, false));
    auto* nodes = reinterpret_cast<Util::PoolList<SFEventNode*>::NodeType*>(buffer);
    const int count = buffer ? kMaxEvents : 0;
    // Each free node points to the next; of 128, node 127 ends the chain. A failed allocation
    // leaves a pool of 0, which QueueEvent treats as full.
    for (int i = 0; i < count; ++i) nodes[i].header = {nullptr, i + 1 < count ? &nodes[i + 1].header : nullptr};
    pendingEventsList.SetPool(buffer ? &nodes[0].header : nullptr, count);
}

ViewNode::~ViewNode() {
    DeletePendingEvents();
    pendingEventsList.SetPool(nullptr, 0);
    if (buffer) Memory::FreeGlobalHeap(buffer, Memory::GlobalHeapMain);
}

void ViewNode::RefreshViewport() {
    width = Graphics::Display::GetScreenWidth();
    height = Graphics::Display::GetScreenHeight();
    if (!pMovieUpd || height <= 0) return;
    GViewport viewport;
    viewport.BufferWidth = viewport.Width = width;
    viewport.BufferHeight = viewport.Height = height;
    viewport.Scale = static_cast<float>(width) / static_cast<float>(height);
    viewport.AspectRatio = 1.0f;
    // Scale is copied before its stretch: a widescreen 640 x 480 screen gets aspect 1.333 * 0.95 =
    // 1.267 and scale 1.333 * 1.12 = 1.493.
    if ((height == 480 || height == 528) && Coordinator::GetCoord().IsWidescreen()) viewport.AspectRatio = viewport.Scale;
    viewport.AspectRatio *= height == 528 ? kAspectTrim528 : kAspectTrim480;
    viewport.Scale *= kViewScaleStretch;
    pMovieUpd->SetViewport(viewport);
}

} // namespace Scaleform
