/*
 * Keeps pointers to waiting boxes in a sorted array and shows one at a time. Add and Remove change
 * only the queue; Update compares its head with curMsgBox and drives the opening, closing and
 * pausing. A box can thus stay current after it has left the queue, so its owner must keep it
 * alive until Update has hidden it.
 */
#include "Source/Engine/TRC/MsgBoxManager.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/TRC/GameInterface.h"
#include "Source/Engine/TRC/TRCModule.h"

namespace TRC {

MsgBoxManager& MsgBoxManager::Instance() {
    static MsgBoxManager instance;
    return instance;
}

void MsgBoxManager::Add(TRCMsgBox* box) {
    if (!box) return;
    if (queueSize == kQueueSize) {
        OSReport("MsgBoxManager: the queue of %d boxes is full; a box of type %d is dropped\n", kQueueSize, box->msgType);
        return;
    }
    // Lower types stand nearer the head, and equal types keep their order: with types 1, 3, 3
    // queued, a new 3 goes to index 3 and a new 2 to index 1.
    int at = 0;
    while (at < queueSize && msgBoxQueue[at]->msgType <= box->msgType) ++at;
    for (int i = queueSize; i > at; --i) msgBoxQueue[i] = msgBoxQueue[i - 1];
    msgBoxQueue[at] = box;
    ++queueSize;
}

void MsgBoxManager::Remove(TRCMsgBox* box) {
    for (int i = 0; i < queueSize; ++i) {
        if (msgBoxQueue[i] != box) continue;
        for (int j = i; j + 1 < queueSize; ++j) msgBoxQueue[j] = msgBoxQueue[j + 1];
        msgBoxQueue[--queueSize] = nullptr;
        return;
    }
}

bool MsgBoxManager::Contains(const TRCMsgBox* box) const {
    for (int i = 0; i < queueSize; ++i) {
        if (msgBoxQueue[i] == box) return true;
    }
    return false;
}

void MsgBoxManager::Response(TRCMsgBox::ResponseType response) {
    if (!curMsgBox) return;
    TRCMsgBox* box = curMsgBox;
    box->Close(response);
    Remove(box);
}

void MsgBoxManager::Update() {
    GameInterface* game = trcModule ? trcModule->gameInterface : nullptr;
    if (!game) return;
    if (curMsgBox && curMsgBox->state == TRCMsgBox::State_Closing) {
        if (!game->IsMessageBoxAnimating()) {
            // The closing has finished.
            curMsgBox->Hidden();
            curMsgBox = nullptr;
            game->ResumeGame(true, false);
        }
    } else if (curMsgBox && curMsgBox->state == TRCMsgBox::State_Opening) {
        if (!game->IsMessageBoxAnimating()) return;
        curMsgBox->state = TRCMsgBox::State_Visible;
        // Dropped by its owner while opening.
        if (queueSize == 0) curMsgBox->Close(TRCMsgBox::Response_None);
        return;
    }
    // Remove clears the slot it frees, so an empty queue gives a null head.
    TRCMsgBox* head = msgBoxQueue[0];
    if ((!curMsgBox || queueSize != 0) && curMsgBox == head) return;
    // Another box has come to the head.
    if (curMsgBox && curMsgBox->state == TRCMsgBox::State_Visible) curMsgBox->Close(TRCMsgBox::Response_Preempted);
    // A closing box must finish first; a preempted one is still queued and shows again later.
    if (curMsgBox && curMsgBox->state != TRCMsgBox::State_Hidden) return;
    if (queueSize == 0) return;
    // A refused pause changes nothing here, so the next Update tries again.
    if (!game->PauseGame(false)) return;
    curMsgBox = head;
    curMsgBox->Show();
}

} // namespace TRC
