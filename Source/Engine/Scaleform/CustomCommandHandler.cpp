/*
 * Passes the calls a running movie makes on to the game object that owns it. Both handlers turn
 * the kit's movie pointer into a view through FindCallingView, then call that view's curOGAsset; a
 * call with no matching view or no owner is dropped. Only the external-interface path carries an
 * answer back, and it is set on the movie before Callback returns.
 */
#include "Source/Engine/Scaleform/CustomCommandHandler.h"

#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/World/ScaleformOGAsset.h"

#include <cstdio>

namespace Scaleform {

namespace {

// One argument as the ei trace line shows it.
int FormatEIArgument(char* out, size_t room, const GFxValue& v) {
    switch (v.GetType()) {
    case GFxValue::VT_String: return std::snprintf(out, room, " %s", v.GetString());
    case GFxValue::VT_Number: return std::snprintf(out, room, " %.9g", v.GetNumber());
    case GFxValue::VT_Boolean: return std::snprintf(out, room, " %s", v.GetBool() ? "true" : "false");
    case GFxValue::VT_Null: return std::snprintf(out, room, " null");
    default: return std::snprintf(out, room, " undefined");
    }
}

} // namespace

ViewNode* FindCallingView(Coordinator* coord, const GFxMovieView* movieView) {
    if (!coord || coord->firstMovie || !movieView) return nullptr;
    // The whole list, not only up to the pass's tail: a view added during the pass calls too.
    for (auto* n = coord->pMovieViews.First(); n != coord->pMovieViews.End(); n = n->next) {
        ViewNode* view = Util::PoolList<ViewNode*>::Value(n);
        if (view->pMovieUpd == movieView) return view;
    }
    return nullptr;
}

CustomCommandHandler::CustomCommandHandler(Coordinator* coordinator) : coord(coordinator) { SetRefCountMode(1); }

void CustomCommandHandler::Callback(GFxMovieView* movieView, const char* command, const char* args) {
    ViewNode* view = FindCallingView(coord, movieView);
    if (!view || !view->curOGAsset) return;
    // The %s conversions need real strings, so null ones are traced as empty; sendEvent still
    // receives the original pointers, null included.
    Host::TracePrint(Host::Trace::Movie, "movie fscommand 0x%08X %s %s", World::OwnerIdOf(view->curOGAsset), command ? command : "", args ? args : "");
    view->curOGAsset->sendEvent(view, command, args);
}

ExternalInterfaceHandler::ExternalInterfaceHandler(Coordinator* coordinator) : coord(coordinator) { SetRefCountMode(1); }

void ExternalInterfaceHandler::Callback(GFxMovieView* pmovieView, const char* methodName, const GFxValue* args, unsigned argCount) {
    ViewNode* view = FindCallingView(coord, pmovieView);
    // Leaving here sets no return value on the movie at all, whereas an owner that answers nothing
    // still has its untouched result handed over below.
    if (!view || !view->curOGAsset) return;
    if (Host::TraceOn(Host::Trace::Movie)) {
        char shown[256] = {};
        size_t used = 0;
        // snprintf returns the length it wanted, not what fitted, so used can pass the buffer
        // size: with 200 used, a 100-character string makes it 301. Testing used here ends the
        // loop before sizeof shown - used could wrap round.
        for (unsigned i = 0; args && i < argCount && used < sizeof shown - 1; ++i) {
            const int n = FormatEIArgument(shown + used, sizeof shown - used, args[i]);
            if (n < 0) break;
            used += static_cast<size_t>(n);
        }
        Host::TracePrint(Host::Trace::Movie, "movie ei 0x%08X %s%s", World::OwnerIdOf(view->curOGAsset), methodName ? methodName : "", shown);
    }
    GFxValue result;
    view->curOGAsset->externalInterface(&result, view, methodName, args, argCount);
    pmovieView->SetExternalInterfaceRetVal(result);
}

} // namespace Scaleform
