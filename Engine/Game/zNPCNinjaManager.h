#pragma once
// Attack turns: for each of the four player slots at most one NPC holds the right to attack (the
// token); the others wait in a first-come queue, and a request must be repeated every frame to keep
// its place.

#include <cstdint>

#include "Engine/Game/zModule.h"

class zNPCBase;

/// Player slots with a token each, and the places of each slot's queue.
constexpr int kNinjaPlayerSlots = 4;
constexpr int kNinjaQueueCapacity = 32;

/// One waiting NPC.
struct NinjaSlot {
    const zNPCBase* requestor = nullptr;
    uint32_t requestedThisFrame = 0;
};

/// A fixed-capacity doubly linked list over a pool of nodes with a free stack: nothing is allocated.
class NinjaQueue {
public:
    struct Node {
        Node* prev = nullptr;
        Node* next = nullptr;
        NinjaSlot slot;
    };

    NinjaQueue() { Clear(); }
    NinjaQueue(const NinjaQueue&) = delete;
    NinjaQueue& operator=(const NinjaQueue&) = delete;

    /// Every node back on the free stack.
    void Clear();
    int Size() const { return size_; }
    Node* Front() const { return size_ ? head_.next : nullptr; }
    Node* Find(const zNPCBase* npc) const;
    /// Appends at the back; false when the queue is full.
    bool PushBack(const NinjaSlot& slot);
    void Remove(Node* node);
    /// Removes every entry not requested since the last call, and clears the mark on the rest.
    void DropUnrequested();

private:
    int size_ = 0;
    Node head_;
    Node tail_;
    Node* stack_ = nullptr;
    Node buffer_[kNinjaQueueCapacity];
};

/// The attack coordinator module.
class zNPCNinjaManager : public zModule {
public:
    void ModulePrepUse() override;
    /// Runs the tokens' times down and drops queue entries that were not requested this frame.
    void Timestep(float dt) override;

    /// True when `npc` holds player slot `player`'s token now; otherwise it is queued (unless the
    /// queue is full). A slot outside 0–3 or a missing NPC is refused with a report.
    bool _RequestAttack(const zNPCBase* npc, int player, float attackTime);
    /// Gives the token back when `npc` holds it: at once for a delay of 0 or less, else after `delay`.
    void ReleaseAttack(const zNPCBase* npc, int player, float delay);

    NinjaQueue waitingQueue[kNinjaPlayerSlots];
    const zNPCBase* curAttacker[kNinjaPlayerSlots] = {};
    float remainingAttackTime[kNinjaPlayerSlots] = {};
    float delayReleaseTime[kNinjaPlayerSlots] = {};
};

extern zNPCNinjaManager gNPCNinjaManager;
