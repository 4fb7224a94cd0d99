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
};

} // namespace Scaleform
