#pragma once
// One movie playing for one owner: the kit's movie view, the owner, the queue of events and script
// calls waiting for the layer's next pass, the display rectangle and the flags of that pass.

#include "Source/Engine/Util/PoolList.h"

class GFxMovieView;

namespace World {
class ScaleformOGAsset;
}

namespace Scaleform {

class SFEventNode;

class ViewNode {
public:
    static constexpr int kMaxEvents = 128;
    /// The view's own block: the queue's nodes, then room the queued calls may use.
    static constexpr unsigned long kEventNodeBytes = kMaxEvents * sizeof(Util::PoolList<SFEventNode*>::NodeType);
    static constexpr unsigned long kBufferBytes = kEventNodeBytes + 1536;

    ViewNode();
    ~ViewNode();
    ViewNode(const ViewNode&) = delete;
    ViewNode& operator=(const ViewNode&) = delete;

    /// Gives the movie view the screen's viewport with the aspect corrections of the UI.
    void RefreshViewport();

    /// Key codes of button bits 0 to 17 (0: none).
    static const int sfKeyCodeMap[18];
    /// With `initState`, only records the buttons; else sends the movie the key and mouse events of
    /// the change (nothing while the view is not drawn).
    void SetButtonState(int newButtonState, bool initState);
    /// Moves pointer `portNum` (0 to 3; others are ignored) to (x, y), each -1 to 1, y upward; the
    /// movie gets a mouse move when the position changed.
    void SetMouseState(unsigned int portNum, float x, float y);
    /// Appends the event to the queue; a full queue drops it (reported once per view) and false.
    bool QueueEvent(SFEventNode* node);
    /// Applies the queued events to the movie in order and empties the queue; stops applying once an
    /// event has taken the movie away.
    void ApplyPendingEvents();
    /// Empties the queue without applying it.
    void DeletePendingEvents();

    GFxMovieView* pMovieUpd = nullptr;
    World::ScaleformOGAsset* curOGAsset = nullptr;
    Util::PoolListBase* pendingEvents = &pendingEventsList;
    Util::PoolListBase pendingEventsList;
    unsigned char* buffer = nullptr;
    int top = 0, left = 0, width = 0, height = 0;
    bool destroyed = false;
    bool refreshViewport = false;
    bool refreshNextFrame = false;
    bool renderMovie = false;
    bool paused = false;
    bool pauseCaughtUp = false;
    bool loaded = false;
    bool cleared = false;
    bool firstUpdate = false;
    bool pausedByTRC = false;
    bool persist = false;
    bool loadPage = false;
    unsigned int viewnum = 0;
    int buttonState = 0;
    float buttonRepeater[4] = {};
    float mouseX[4] = {-10.0f, -10.0f, -10.0f, -10.0f};
    float mouseY[4] = {-10.0f, -10.0f, -10.0f, -10.0f};
    /// The movie the view plays, kept while it waits for the movie to be loaded.
    char waitingFor[52] = {};
    /// A full queue has been reported for this view.
    bool queueFullReported = false;
};

} // namespace Scaleform
