#pragma once
// The queue of system message boxes: ordered by priority, the head shown over the paused game, a
// more urgent box preempting a visible one.

#include "Source/Engine/TRC/TRCMsgBox.h"

namespace TRC {

class MsgBoxManager {
public:
    static constexpr int kQueueSize = 16;

    static MsgBoxManager& Instance();

    /// Queues a box behind every box of the same or a more urgent type. A full queue refuses it with a report.
    void Add(TRCMsgBox* box);
    /// Takes the box out of the queue; a showing box stays current and is closed by Update.
    void Remove(TRCMsgBox* box);
    /// Whether the box is in the queue.
    bool Contains(const TRCMsgBox* box) const;
    /// The player's answer to the current box.
    void Response(TRCMsgBox::ResponseType response);
    /// Once per frame.
    void Update();

    TRCMsgBox* msgBoxQueue[kQueueSize] = {};
    int queueSize = 0;
    TRCMsgBox* curMsgBox = nullptr;
};

} // namespace TRC
