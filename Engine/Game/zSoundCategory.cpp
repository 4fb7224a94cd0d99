/*
 * Holds the fixed table of categories the game drives and passes each setting to the audio kit. A
 * caller gets an entry from Find and calls its setters; each one looks the kit's category up
 * afresh by name, then updates the game's own copy and traces it if it changed. The copy is kept
 * even when the kit has no such category.
 */
#include "Engine/Game/zSoundCategory.h"

#include "Engine/Game/zSoundKitResult.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/EventCategory.h"
#include "Platform/Sound/EventSystem.h"
#include "Source/Engine/System/Game.h"

#include <cstring>

namespace {
zSoundCategory gSoundCategories[] = {zSoundCategory("master"), zSoundCategory("music"),  zSoundCategory("UImusic"),  zSoundCategory("SFX"),
                                     zSoundCategory("UI"),     zSoundCategory("dialog"), zSoundCategory("UI_Dialog")};

// The kit's category of that name; none without an event system or when the projects hold none.
FMOD::EventCategory* KitCategory(const char* name) {
    FMOD::EventSystem* events = zGetFMODEventSystem();
    FMOD::EventCategory* category = nullptr;
    if (!events || !zSoundKitResultOK(events->getCategory(name, &category))) return nullptr;
    return category;
}
} // namespace

zSoundCategory* zSoundCategory::Find(const char* name) {
    if (!name || System::gSysForceExit) return nullptr;
    // The match is exact and case-sensitive: "sfx" does not find "SFX".
    for (zSoundCategory& category : gSoundCategories)
        if (std::strcmp(category.name_, name) == 0) return &category;
    return nullptr;
}

void zSoundCategory::ResetAll() {
    // Each entry is rebuilt from its own name, which brings back the default values; the kit's
    // categories are not touched.
    for (zSoundCategory& category : gSoundCategories) category = zSoundCategory(category.name_);
}

void zSoundCategory::SetVolume(float value) {
    // The kit gets the value before the comparison, so repeating a setting still reaches a
    // category that was missing at the earlier call.
    if (FMOD::EventCategory* kit = KitCategory(name_)) kit->setVolume(value);
    if (volume_ == value) return;
    volume_ = value;
    Changed();
}

void zSoundCategory::SetPaused(bool value) {
    if (FMOD::EventCategory* kit = KitCategory(name_)) kit->setPaused(value);
    if (paused_ == value) return;
    paused_ = value;
    Changed();
}

void zSoundCategory::SetMute(bool value) {
    if (FMOD::EventCategory* kit = KitCategory(name_)) kit->setMute(value);
    if (muted_ == value) return;
    muted_ = value;
    Changed();
}

void zSoundCategory::StopAllEvents() {
    if (FMOD::EventCategory* kit = KitCategory(name_)) kit->stopAllEvents();
}

void zSoundCategory::Changed() const {
    Host::TracePrint(Host::Trace::Sound, "sound category %s volume=%.9g paused=%d muted=%d", name_, static_cast<double>(volume_), paused_ ? 1 : 0,
                     muted_ ? 1 : 0);
}
