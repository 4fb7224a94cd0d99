/*
 * Grants one attack token per player slot and keeps the NPCs that wait for it in order. A request
 * either gets the token or puts a mark on the NPC's queue entry; Timestep runs the holder's times
 * down and then drops the entries without a fresh mark. Timestep never passes a token on: once it
 * is free, the NPC at the front takes it with its next request.
 */
#include "Engine/Game/zNPCNinjaManager.h"

#include "Engine/Game/zNPCBase.h"
#include "Platform/Console/OS/OS.h"

zNPCNinjaManager gNPCNinjaManager;

void NinjaQueue::Clear() {
    size_ = 0;
    // The two end nodes hold no slot of their own; with them in place, inserting and removing need
    // no checks for null neighbours.
    head_.next = &tail_;
    head_.prev = nullptr;
    tail_.prev = &head_;
    tail_.next = nullptr;
    stack_ = nullptr;
    for (Node& n : buffer_) {
        n.prev = nullptr;
        n.slot = NinjaSlot{};
        n.next = stack_;
        stack_ = &n;
    }
}

NinjaQueue::Node* NinjaQueue::Find(const zNPCBase* npc) const {
    for (Node* n = head_.next; n != &tail_; n = n->next)
        if (n->slot.requestor == npc) return n;
    return nullptr;
}

bool NinjaQueue::PushBack(const NinjaSlot& slot) {
    if (!stack_) return false;
    Node* n = stack_;
    stack_ = n->next;
    n->slot = slot;
    n->prev = tail_.prev;
    n->next = &tail_;
    // The old last node is reached through tail_.prev, so it must be linked before that pointer
    // moves on.
    tail_.prev->next = n;
    tail_.prev = n;
    ++size_;
    return true;
}

void NinjaQueue::Remove(Node* node) {
    // The node must be in the list. Its next pointer is reused for the free stack afterwards, so
    // the neighbours are joined first.
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = nullptr;
    node->slot = NinjaSlot{};
    node->next = stack_;
    stack_ = node;
    --size_;
}

void NinjaQueue::DropUnrequested() {
    for (Node* n = head_.next; n != &tail_;) {
        // Remove points n->next into the free stack, so the successor is read beforehand.
        Node* next = n->next;
        if (!n->slot.requestedThisFrame) Remove(n);
        else n->slot.requestedThisFrame = 0;
        n = next;
    }
}

void zNPCNinjaManager::ModulePrepUse() {
    // The coordinator stands still while the game is frozen.
    flg_updateWhenPaused = 0;
    flg_updateInCinematic = 0;
    for (int i = 0; i < kNinjaPlayerSlots; ++i) {
        waitingQueue[i].Clear();
        curAttacker[i] = nullptr;
        remainingAttackTime[i] = 0.0f;
        delayReleaseTime[i] = 0.0f;
    }
}

bool zNPCNinjaManager::_RequestAttack(const zNPCBase* npc, int player, float attackTime) {
    if (!npc || player < 0 || player >= kNinjaPlayerSlots) {
        OSReport("zNPCNinjaManager: attack request for player slot %d%s refused\n", player, npc ? "" : " without an NPC");
        return false;
    }
    NinjaQueue& queue = waitingQueue[player];
    auto enqueue = [&] {
        if (NinjaQueue::Node* n = queue.Find(npc)) n->slot.requestedThisFrame = 1;
        else queue.PushBack(NinjaSlot{npc, 1}); // a full queue drops the request
        return false;
    };
    if (curAttacker[player]) {
        // While a release delay runs, the holder no longer gets a yes; it queues up like the
        // others.
        if (curAttacker[player] == npc && delayReleaseTime[player] <= 0.0f) return true;
        return enqueue();
    }
    NinjaQueue::Node* front = queue.Front();
    // A free token still belongs to the front of the queue, so anyone else has to wait.
    if (front && front->slot.requestor != npc) return enqueue();
    if (front) queue.Remove(front);
    curAttacker[player] = npc;
    // Set only when the token is granted; repeated requests by the holder do not extend it.
    remainingAttackTime[player] = attackTime;
    return true;
}

void zNPCNinjaManager::ReleaseAttack(const zNPCBase* npc, int player, float delay) {
    if (player < 0 || player >= kNinjaPlayerSlots || !npc || curAttacker[player] != npc) return;
    if (delay <= 0.0f) curAttacker[player] = nullptr;
    else delayReleaseTime[player] = delay;
}

void zNPCNinjaManager::Timestep(float dt) {
    for (int i = 0; i < kNinjaPlayerSlots; ++i) {
        if (curAttacker[i]) {
            remainingAttackTime[i] -= dt;
            // The attack time keeps running during a release delay, and whichever ends first frees
            // the token: with 0.5 left and a delay of 2, it is free after 0.5.
            if (remainingAttackTime[i] < 0.0f) {
                curAttacker[i] = nullptr;
                delayReleaseTime[i] = 0.0f;
            }
            if (delayReleaseTime[i] > 0.0f) {
                delayReleaseTime[i] -= dt;
                if (delayReleaseTime[i] < 0.0f) {
                    curAttacker[i] = nullptr;
                    delayReleaseTime[i] = 0.0f;
                }
            }
        }
        waitingQueue[i].DropUnrequested();
    }
}
