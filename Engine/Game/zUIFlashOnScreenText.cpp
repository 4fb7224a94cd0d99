/*
 * Queues messages from events and shows them through a message-box movie found by name.
 * doHandleEvent only fills or clears the queue and hides the box; Update takes the oldest message,
 * starts the movie and counts its time down. boxVisible links the two sides, being set only once a
 * message has been handed to the movie. Until the movie is found, Update keeps looking for it and
 * the messages wait.
 */
#include "Engine/Game/zUIFlashOnScreenText.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScaleformCommands.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/OnScreenText.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"

#include <cstring>

namespace {

constexpr unsigned int kOnScreenTextSceneStart = 0xD576CA21;

void EmptyMessages(TextMessageQueue& queue) {
    queue.first = 0;
    queue.size = 0;
}

} // namespace

void zUIFlashOnScreenText_StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zUIFlashOnScreenText*>(to)->doHandleEvent(from, event, params);
}

World::Entity* Zozu::zUIFlashOnScreenTextAsset::Create(World::EntityHandleBase* handle, zUIFlashOnScreenTextAsset* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the on-screen text record is short"));
    // A default text that does not end inside the blob is none.
    const char* text = record->Text.Get();
    if (text && !std::memchr(text, 0, static_cast<size_t>(World::BlobSpan::Of(handle).From(text)))) text = nullptr;
    zUIFlashOnScreenText* object = World::xOGEntityNew<zUIFlashOnScreenText>(handle);
    if (object) object->Init(record, text);
    return object;
}

void zUIFlashOnScreenText::Init(const Zozu::zUIFlashOnScreenTextAsset* record, const char* text) {
    xBaseInit(this, &record->base);
    // Whatever type the record claims, the scene files and casts this object as an on-screen text.
    baseType = kOnScreenTextTypeIndex;
    eventFunc = &zUIFlashOnScreenText_StaticHandleEvent;
    linkArray = &record->EventLinksNew;
    asset = record;
    defaultText = text;
    timerEnabled = false;
    boxVisible = false;
    timeRemaining = 0.0f;
    EmptyMessages(queue);
    textBoxPlayer = nullptr;
}

void zUIFlashOnScreenText::FindPlayer() { textBoxPlayer = zScaleformFind("MessageBox_reference"); }

void zUIFlashOnScreenText::Setup() { FindPlayer(); }

// Clears boxVisible at once, although the movie may still be playing; the IsStopped test in Update
// holds the next message back until it has stopped. The timer is disarmed even when no box is up.
void zUIFlashOnScreenText::HideMessage() {
    if (!textBoxPlayer) FindPlayer();
    if (!textBoxPlayer) return;
    timerEnabled = false;
    if (!boxVisible) return;
    Scaleform::SFWrap_InvokeASFunc(textBoxPlayer, "_root.HideMessageBox", 0, nullptr);
    boxVisible = false;
}

void zUIFlashOnScreenText::Update(float dt) {
    if (!textBoxPlayer) FindPlayer();
    if (!textBoxPlayer) return;
    if (boxVisible && timerEnabled) {
        timeRemaining -= dt;
        if (timeRemaining <= 0.0f) HideMessage();
    }
    // A message is taken only when it can be shown: the movie has stopped and no box is up, so none
    // is lost while the last one is still on screen.
    if (!textBoxPlayer->IsStopped() || queue.size <= 0 || boxVisible) return;
    // Copied out before the head moves on, because the slot then counts as free.
    const TextMessage message = queue.data[queue.first];
    queue.first = (queue.first + 1) % TextMessageQueue::kCapacity;
    if (--queue.size == 0) queue.first = 0;
    if (message.displayTime != 0.0f) {
        timeRemaining = message.displayTime;
        timerEnabled = true;
    } else {
        timerEnabled = false;
    }
    // A missing or empty text shows the record's own.
    const char* shown = message.text && message.text[0] ? message.text : defaultText;
    if (!shown) shown = "";
    textBoxPlayer->Play();
    Scaleform::SFWrap_InvokeASFunc(textBoxPlayer, "_root.ShowMessageBox", 1, &shown);
    boxVisible = true;
}

void zUIFlashOnScreenText::doHandleEvent(xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kOnScreenTextSceneStart:
        EmptyMessages(queue);
        if (boxVisible) {
            // timerEnabled may stay set here: Update reads it only while a box is up, and showing
            // the next message sets it anew.
            boxVisible = false;
            if (textBoxPlayer) textBoxPlayer->Stop();
        }
        return;
    case kEventTextboxOn: {
        const auto* on = static_cast<const Zozu::EventActionTextboxOn*>(params);
        // Drops the waiting messages and closes the current box, so the new message is next in
        // line, though it still waits for the movie to stop.
        if (on && on->HighPriority) {
            EmptyMessages(queue);
            if (boxVisible) HideMessage();
        }
        // Takes the slot just past the last message, wrapping round: first = 14 with size = 5
        // gives 19 % 16 = 3. In a full ring this is the oldest message's slot, so that message is
        // overwritten and first moves on to the next oldest. Only the text's pointer is queued, so
        // the text has to outlive its wait.
        TextMessage& slot = queue.data[(queue.first + queue.size) % TextMessageQueue::kCapacity];
        slot = {on ? on->Text.Get() : nullptr, on ? on->DisplayTime.Get() : 0.0f};
        if (queue.size < TextMessageQueue::kCapacity) ++queue.size;
        else queue.first = (queue.first + 1) % TextMessageQueue::kCapacity;
        return;
    }
    case kEventTextboxOff: HideMessage(); return;
    default: return;
    }
}
