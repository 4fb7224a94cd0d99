#pragma once
// The on-screen text: level events queue messages with display times, and the object shows them one
// at a time in the message-box movie, hides each when its time runs out or on "Textbox Off", and takes
// the next once the movie has stopped.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/zQueue.h"

#include <cstdint>

class zScaleform;
namespace Zozu {
struct zUIFlashOnScreenTextAsset;
struct EventAny;
} // namespace Zozu

/// Type index of the on-screen text objects.
constexpr uint32_t kOnScreenTextTypeIndex = 239;
/// The events both on-screen text kinds take.
constexpr unsigned int kEventTextboxOn = 0x9E1C17A9;
constexpr unsigned int kEventTextboxOff = 0xE86017A9;

/// One queued message: a text in asset data and its seconds on screen (0: until hidden).
struct TextMessage {
    const char* text;
    float displayTime;
};

/// The ring of 16 messages waiting to show.
using TextMessageQueue = zQueue<TextMessage, 16>;

class zUIFlashOnScreenText : public World::xOGEntity {
public:
    void Init(const Zozu::zUIFlashOnScreenTextAsset* record, const char* text);
    void Setup();
    void Update(float dt);
    void doHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    const char* defaultText = nullptr;
    TextMessageQueue queue = {};
    float timeRemaining = 0.0f;
    bool timerEnabled = false;
    bool boxVisible = false;
    const Zozu::zUIFlashOnScreenTextAsset* asset = nullptr;
    zScaleform* textBoxPlayer = nullptr;

private:
    void FindPlayer();
    void HideMessage();
};

void zUIFlashOnScreenText_StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
