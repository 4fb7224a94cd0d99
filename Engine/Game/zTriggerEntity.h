#pragma once
// The entity trigger: a trigger that watches chosen objects (and everything below them) instead of
// the players, counts how many lie inside, and turns changes of that count into events.

#include "Engine/Game/zTrigger.h"

/// One watched object and what the last update found.
struct zTriggerEntityStatus {
    void SetBase(xBase* base) {
        basePtr = base;
        isInside = false;
        crossedTrigger = false;
    }

    xBase* basePtr = nullptr;
    bool isInside = false;       ///< inside at the last update
    bool crossedTrigger = false; ///< its inside state changed at the last update
};

/// A trigger placed by a "Trigger: Entity" record.
class zTriggerEntity : public zTrigger {
public:
    /// Deepest child tree walked below a watched object; deeper (or cyclic) trees are cut there.
    static constexpr int kMaxChildDepth = 16;

    /// Builds the status records (each watched object, then its descendants depth first) and the link flags.
    void DoSetup();
    /// The frame's test of every watched object, and the events it gives.
    void Update(float dt);
    /// Descendants of an object, within the depth bound.
    int FindNumberOfChildrenRecursive(xBase* object, int depth = 0);
    /// Writes records for the object's descendants from `next` on; returns the next free record.
    zTriggerEntityStatus* FillBaseCheckRecursive(xBase* object, zTriggerEntityStatus* next, int depth = 0);
    /// The entity trigger's event callback.
    static void EventHandler(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    const Zozu::TriggerEntityAsset* EntityAsset() const { return reinterpret_cast<const Zozu::TriggerEntityAsset*>(asset); }

    int threshold = 0;
    int numberOfEntitiesWasInside = 0;
    int numberOfBaseStatus = 0;
    zTriggerEntityStatus* baseStatus = nullptr;
    bool hasReplyLink = false;
    bool hasAnyLink = false;
    bool hasThresholdLink = false;

private:
    /// Whether the object has a test point this frame and it lies inside.
    bool ObjectInside(xBase* object) const;
    /// Sends the reply links of `replyEvent` to the object, forced.
    void SendReplies(xBase* object, unsigned int replyEvent);
    bool reportedDeep_ = false;
};
