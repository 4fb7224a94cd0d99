/*
 * Turns game calls into work for the movie views, either by queueing event nodes or by acting at
 * once on a view or the coordinator. Script calls with number, boolean or GFxValue arguments, and
 * variable and array writes, share one path that finds the owner's view, builds a node, fills its
 * arguments and queues it. String calls go to the coordinator instead. Broadcasts walk the
 * coordinator's view list, give each view they reach a node of its own, and record the last event,
 * its value and a running count for later queries.
 */
#include "Source/Engine/Scaleform/SFWrap.h"

#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/ViewNode.h"

namespace Scaleform {

namespace {

// Written by both broadcast overloads and read back by the three query functions at the end.
eSFEventType gLastBroadcast = eSFEvent_None;
float gLastBroadcastValue = 0.0f;
unsigned int gBroadcastCount = 0;

// Null when the owner has no view, so each caller tests the result before using it.
ViewNode* OwnerView(const World::ScaleformOGAsset* oga) { return Coordinator::GetCoord().GetMovieByAsset(oga); }

/// Queues a script call of `type` on the owner's view, the arguments made by `fill`; nothing for an
/// owner without a view or with a paused one.
template <typename Fill>
void QueueScriptCall(World::ScaleformOGAsset* oga, eSFEventType type, const char* name, unsigned int numArgs, Fill fill) {
    ViewNode* view = OwnerView(oga);
    // Tested before the node is made, so a dropped call allocates nothing. The call is lost, not
    // held back until the view is unpaused.
    if (!view || view->paused) return;
    SFEventNode* node = SFEventNode::Create(numArgs);
    if (!node) return;
    node->SetStr(name);
    // Runs before the function returns, so the caller's argument array is read here and not on the
    // later pass.
    for (unsigned int i = 0; i < numArgs; ++i) fill(node->arg[i], i);
    node->e = type;
    // Queued last, once the name, arguments and type are all in place.
    view->QueueEvent(node);
}

} // namespace

void SFWrap_Pause(World::ScaleformOGAsset* oga) {
    if (ViewNode* view = OwnerView(oga)) view->paused = true;
}
void SFWrap_Unpause(World::ScaleformOGAsset* oga) {
    if (ViewNode* view = OwnerView(oga)) view->paused = false;
}
void SFWrap_Clear(World::ScaleformOGAsset* oga) {
    if (ViewNode* view = OwnerView(oga)) view->cleared = true;
}
void SFWrap_Unclear(World::ScaleformOGAsset* oga) {
    if (ViewNode* view = OwnerView(oga)) view->cleared = false;
}

void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const float* args) {
    // With a null array the count drops to 0, so the fill never reads through it; the function is
    // still called, without arguments.
    if (!args) numArgs = 0;
    QueueScriptCall(oga, eSFEvent_InvokeASFunc, funcName, numArgs, [args](GFxValue& v, unsigned int i) { v.SetNumber(args[i]); });
}
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const int* args) {
    if (!args) numArgs = 0;
    QueueScriptCall(oga, eSFEvent_InvokeASFunc, funcName, numArgs, [args](GFxValue& v, unsigned int i) { v.SetNumber(args[i]); });
}
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const bool* args) {
    if (!args) numArgs = 0;
    QueueScriptCall(oga, eSFEvent_InvokeASFunc, funcName, numArgs, [args](GFxValue& v, unsigned int i) { v.SetBoolean(args[i]); });
}
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const GFxValue* args) {
    if (!args) numArgs = 0;
    QueueScriptCall(oga, eSFEvent_InvokeASFunc, funcName, numArgs, [args](GFxValue& v, unsigned int i) { v = args[i]; });
}
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const char** args) {
    // Bypasses the shared path above; a null array is again passed on as 0 arguments.
    Coordinator::GetCoord().InvokeASFunc(oga, funcName, args ? numArgs : 0, args);
}

void SFWrap_SetASVariable(World::ScaleformOGAsset* oga, const char* varName, int varValue) {
    // The cast to float rounds large integers: 16777217 arrives as 16777216.
    QueueScriptCall(oga, eSFEvent_SetASVar, varName, 1,
                    [varValue](GFxValue& v, unsigned int) { v.SetNumber(static_cast<float>(varValue)); });
}

void SFWrap_SetASArray(World::ScaleformOGAsset* oga, const char* varName, unsigned int numArgs, const int* args) {
    if (!args) numArgs = 0;
    // The integers go to SetNumber without the cast to float that a single variable gets. A null
    // array still queues a node, with 0 elements.
    QueueScriptCall(oga, eSFEvent_SetASArray, varName, numArgs, [args](GFxValue& v, unsigned int i) { v.SetNumber(args[i]); });
}

void SFWrap_SetButtonState(World::ScaleformOGAsset* oga, int buttonState, bool initState) {
    if (ViewNode* view = OwnerView(oga)) view->SetButtonState(buttonState, initState);
}

void SFWrap_SetMouseState(World::ScaleformOGAsset* oga, unsigned int portNum, float x, float y) {
    if (ViewNode* view = OwnerView(oga)) view->SetMouseState(portNum, x, y);
}

void SFWrap_LoadTextures() { Coordinator::GetCoord().LoadTextures(); }

void SFWrap_RefreshViewports() {
    Coordinator& coord = Coordinator::GetCoord();
    // Only raises a flag on each view; no viewport is read here.
    for (auto* n = coord.pMovieViews.First(); n != coord.pMovieViews.End(); n = n->next)
        Util::PoolList<ViewNode*>::Value(n)->refreshNextFrame = true;
}

void SFWrap_StopAllMovies() { Coordinator::GetCoord().StopAllMovies(); }

void SFWrap_BroadcastEvent(eSFEventType event) {
    Coordinator& coord = Coordinator::GetCoord();
    // Recorded before the views are walked, so a broadcast counts even when no view receives it.
    gLastBroadcast = event;
    gLastBroadcastValue = 0.0f;
    ++gBroadcastCount;
    for (auto* n = coord.pMovieViews.First(); n != coord.pMovieViews.End(); n = n->next) {
        // The view is looked up again through its current asset; an entry whose lookup finds
        // nothing is skipped.
        ViewNode* view = coord.GetMovieByAsset(Util::PoolList<ViewNode*>::Value(n)->curOGAsset);
        SFEventNode* node = view ? SFEventNode::Create(0) : nullptr;
        // A failed allocation costs only this view its event; the walk goes on to the others.
        if (!node) continue;
        // The paused flag is not consulted, unlike in script calls.
        node->e = event;
        view->QueueEvent(node);
    }
}

void SFWrap_BroadcastEvent(eSFEventType event, float value) {
    Coordinator& coord = Coordinator::GetCoord();
    gLastBroadcast = event;
    gLastBroadcastValue = value;
    ++gBroadcastCount;
    for (auto* n = coord.pMovieViews.First(); n != coord.pMovieViews.End(); n = n->next) {
        ViewNode* view = coord.GetMovieByAsset(Util::PoolList<ViewNode*>::Value(n)->curOGAsset);
        SFEventNode* node = view ? SFEventNode::Create(1) : nullptr;
        if (!node) continue;
        node->e = event;
        // Element 0 is sure to exist, since Create returns null when the argument array cannot be
        // had.
        node->arg[0].SetNumber(value);
        view->QueueEvent(node);
    }
}

void SFWrap_EnableExtendedMemAllocator() { Coordinator::GetCoord().EnableExtendedMemAllocator(); }
void SFWrap_DisableExtendedMemAllocator() { Coordinator::GetCoord().DisableExtendedMemAllocator(); }
bool SFWrap_IsWidescreen() { return Coordinator::GetCoord().IsWidescreen(); }

eSFEventType SFWrap_LastBroadcastEvent() { return gLastBroadcast; }
float SFWrap_LastBroadcastValue() { return gLastBroadcastValue; }
// Tells repeats apart: sending the same event twice leaves the event and value unchanged, but the
// count rises by 2.
unsigned int SFWrap_BroadcastCount() { return gBroadcastCount; }

} // namespace Scaleform
