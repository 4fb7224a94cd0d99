// A view's queue of events and script calls, and what applying each one does to its movie.
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Source/Engine/Scaleform/SFEventNode.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/World/ScaleformOGAsset.h"

#include <cstdio>

namespace Scaleform {

namespace {

using EventList = Util::PoolList<SFEventNode*>;

/// The driver paths an event sets (from its first argument, when the movie has the path) and then
/// calls (when the movie has it); null for none.
struct DriverEventPaths {
    eSFEventType e;
    const char* setPath;
    const char* invokePath;
};

// Serves the events that need no conversion of their arguments. An event found neither here nor in
// the switch of Apply has no effect on the movie.
constexpr DriverEventPaths kDriverEventPaths[] = {
    {eSFEvent_SetPlayerInControl, "_root.driver.playerWithControl", nullptr},
    {eSFEvent_SavingStarted, nullptr, "_root.driver.autosavingStart"},
    {eSFEvent_SavingFinished, nullptr, "_root.driver.autosavingStop"},
    {eSFEvent_TextboxOn, nullptr, "_root.driver.talkboxOn"},
    {eSFEvent_TextboxOff, nullptr, "_root.driver.talkboxOff"},
    {eSFEvent_TextboxRetract, nullptr, "_root.driver.talkboxRetract"},
    {eSFEvent_TextboxExpand, nullptr, "_root.driver.talkboxExpand"},
    {eSFEvent_TextboxSetString, "_root.driver.talkboxString", "_root.driver.talkboxStringUpdate"},
    {eSFEvent_TextboxSetCounter, "_root.driver.currentCounterNum", "_root.driver.currentCounterChanged"},
    {eSFEvent_TextboxSetTotalCounter, "_root.driver.totalCounterNum", "_root.driver.totalCounterChanged"},
    {eSFEvent_TextboxSetMinutes, "_root.driver.timerMinutes", "_root.driver.currentTimeChanged"},
    {eSFEvent_TextboxSetSeconds, "_root.driver.timerSeconds", "_root.driver.currentTimeChanged"},
    {eSFEvent_TextboxSetAnimationType, "_root.driver.tutorialAnimationsNum", nullptr},
    {eSFEvent_Initialize, nullptr, "_root.driver.initialize"},
    {eSFEvent_MovieFinished, nullptr, "_root.driver.movieFinished"},
    {eSFEvent_MovieCancelled, nullptr, "_root.driver.movieCancelled"},
};

/// A value as the movie trace lines show it: strings quoted.
void FormatTraceValue(const GFxValue& value, char* text, size_t size) {
    // Text longer than the buffer is cut, still terminated. A number prints without needless
    // decimals: 1.0 becomes 1.
    switch (value.GetType()) {
    case GFxValue::VT_Null: std::snprintf(text, size, "null"); break;
    case GFxValue::VT_Boolean: std::snprintf(text, size, "%s", value.GetBool() ? "true" : "false"); break;
    case GFxValue::VT_Number: std::snprintf(text, size, "%.15g", value.GetNumber()); break;
    case GFxValue::VT_String: std::snprintf(text, size, "\"%s\"", value.GetString()); break;
    default: std::snprintf(text, size, "undefined"); break;
    }
}

/// Applies one event to a movie view that the caller holds a reference to.
class ViewEventApplier {
public:
    // Keeps a plain reference, so an applier must not outlive the caller's hold on the movie. The
    // owner id serves the trace lines only.
    ViewEventApplier(GFxMovieView& movie, uint32_t ownerId) : movie_(movie), ownerId_(ownerId) {}

    // Events whose arguments must be converted or whose path comes with the node have their own
    // case; the rest are looked up in the table.
    void Apply(const SFEventNode& node) {
        const GFxValue* first = node.numArgs ? &node.arg[0] : nullptr;
        switch (node.e) {
        case eSFEvent_SetUserLoggedIn: {
            const char* path = "_root.driver.profileDetected";
            if (!movie_.IsAvailable(path)) break;
            GFxValue detected[4];
            // All four entries are written each time: arguments 1 and 0 give true, false, false,
            // false, so an entry left out is reset, not kept.
            for (unsigned int i = 0; i < 4; ++i) detected[i].SetBoolean(i < node.numArgs && node.arg[i].GetNumber() != 0.0);
            SetArray(path, detected, 4);
            break;
        }
        case eSFEvent_SetStorageDeviceSelected: {
            const char* path = "_root.driver.storageDeviceDetected";
            GFxValue selected;
            // An event without an argument counts as not selected.
            selected.SetBoolean(first && first->GetNumber() != 0.0);
            if (movie_.IsAvailable(path)) Set(path, selected);
            break;
        }
        case eSFEvent_TextboxSetType:
            // Set without asking whether the path exists, unlike the paths of the table.
            if (first) Set("_root.driver.talkboxType", *first);
            break;
        // The path comes from whoever queued the event and goes to the movie without an
        // availability test.
        case eSFEvent_InvokeASFunc: Call(node.str, node.arg, node.numArgs); break;
        case eSFEvent_SetASVar:
            if (first) Set(node.str, *first);
            break;
        case eSFEvent_SetASArray: SetArray(node.str, node.arg, node.numArgs); break;
        case eSFEvent_CheckSaveSuccessful:
        // Both outcomes share one script function and differ only in the boolean passed to it.
        case eSFEvent_CheckSaveFailed: {
            const char* path = "_root.driver.setSavedDataDetected";
            GFxValue found;
            found.SetBoolean(node.e == eSFEvent_CheckSaveSuccessful);
            if (movie_.IsAvailable(path)) Call(path, &found, 1);
            break;
        }
        default:
            // The search does not stop at a match, so an event listed in two rows would have both
            // applied, in table order.
            for (const DriverEventPaths& paths : kDriverEventPaths) {
                if (paths.e != node.e) continue;
                // The variable is set before the call, so the script function already finds the
                // new value. A missing argument skips the set but not the call.
                if (paths.setPath && first && movie_.IsAvailable(paths.setPath)) Set(paths.setPath, *first);
                if (paths.invokePath && movie_.IsAvailable(paths.invokePath)) Call(paths.invokePath, nullptr, 0);
            }
            break;
        }
    }

private:
    // Builds the argument list for the trace only when tracing is on, then invokes the function in
    // either case.
    void Call(const char* function, const GFxValue* args, unsigned int count) {
        if (Host::TraceOn(Host::Trace::Movie)) {
            char text[256] = {};
            size_t used = 0;
            // The last byte is kept for the terminator, so a long list is cut short in the trace
            // while the movie still gets every argument. Arguments 5 and "on" are shown as 5,"on".
            for (unsigned int i = 0; i < count && used + 1 < sizeof text; ++i) {
                if (i) text[used++] = ',';
                FormatTraceValue(args[i], text + used, sizeof text - used);
                while (text[used] && used + 1 < sizeof text) ++used;
            }
            Host::TracePrint(Host::Trace::Movie, "movie call 0x%08X %s%s%s", ownerId_, function, count ? " " : "", text);
        }
        // Invoke needs somewhere to put the return value; nothing reads it afterwards.
        GFxValue result(GFxValue::VT_ConvertString);
        movie_.Invoke(function, &result, args, count);
    }
    void Set(const char* path, const GFxValue& value) {
        if (Host::TraceOn(Host::Trace::Movie)) {
            char text[256];
            FormatTraceValue(value, text, sizeof text);
            Host::TracePrint(Host::Trace::Movie, "movie var 0x%08X %s %s", ownerId_, path, text);
        }
        // A sticky value is kept by the movie and set again when its target object is created
        // later, so it may be sent before the object is on the stage.
        movie_.SetVariable(path, value, GFxMovieView::SV_Sticky);
    }
    void SetArray(const char* path, const GFxValue* values, unsigned int count) {
        // The trace switch is part of the loop condition, so with tracing off no value is
        // formatted.
        for (unsigned int i = 0; i < count && Host::TraceOn(Host::Trace::Movie); ++i) {
            char text[256];
            FormatTraceValue(values[i], text, sizeof text);
            Host::TracePrint(Host::Trace::Movie, "movie var 0x%08X %s[%u] %s", ownerId_, path, i, text);
        }
        // Writes the whole run in one call, starting at element 0.
        movie_.SetVariableArray(GFxMovieView::SA_Value, path, 0, values, count, GFxMovieView::SV_Sticky);
    }

    GFxMovieView& movie_;
    uint32_t ownerId_;
};

} // namespace

// Takes over the node whatever the outcome: a dropped one is destroyed here, so the caller must
// not touch it after false. Null is refused without a report.
bool ViewNode::QueueEvent(SFEventNode* node) {
    if (!node) return false;
    // With the full pool of 128, the 129th waiting event is dropped; with a pool of 0 every event
    // is.
    if (pendingEventsList.size >= pendingEventsList.poolSize) {
        if (!queueFullReported)
            OSReport("Scaleform::ViewNode: the event queue of the movie view of 0x%08X is full (%d); further events are dropped\n",
                     World::OwnerIdOf(curOGAsset), pendingEventsList.poolSize);
        queueFullReported = true;
        SFEventNode::Destroy(node);
        return false;
    }
    static_cast<EventList*>(pendingEvents)->PushBack(node);
    return true;
}

// The count is taken at entry: if 3 events wait and the second queues another, 3 are applied and 1
// remains. The test for an empty queue covers a call that deletes the waiting events.
void ViewNode::ApplyPendingEvents() {
    // Events that the movie's own calls queue meanwhile wait for the next pass.
    for (int count = pendingEventsList.size; count > 0 && !pendingEventsList.Empty(); --count) {
        // Taken off the queue before it is applied, so that a call which empties the queue cannot
        // destroy this node a second time.
        SFEventNode* node = EventList::Value(pendingEventsList.First());
        pendingEventsList.PopFront();
        // Read anew for each event: once a call has taken the movie away, the remaining events are
        // destroyed without being applied.
        if (GFxMovieView* movie = pMovieUpd) {
            // A call may stop the movie and let its view go while the movie is still running it.
            movie->AddRef();
            ViewEventApplier(*movie, World::OwnerIdOf(curOGAsset)).Apply(*node);
            movie->Release();
        }
        SFEventNode::Destroy(node);
    }
}

// The destructor relies on this to destroy the events while the block with the list nodes still
// exists.
void ViewNode::DeletePendingEvents() {
    while (!pendingEventsList.Empty()) {
        SFEventNode::Destroy(EventList::Value(pendingEventsList.First()));
        pendingEventsList.PopFront();
    }
}

} // namespace Scaleform
