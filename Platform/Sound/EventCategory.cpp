/*
 * Volume, pause and mute are stored on the one category they are set on, and nothing is pushed
 * down the tree. The three KitCategory queries walk the parent links upwards from an event's own
 * category each time they are asked, so a change to a parent takes effect for its subcategories at
 * once. Stopping goes the other way: it visits the kit's instances and picks those whose category
 * lies within this one.
 */
#include "Platform/Sound/EventCategory.h"

#include "Platform/Sound/KitObjects.h"

using namespace Sound;

namespace {

KitCategory& Self(FMOD::EventCategory* c) { return *static_cast<KitCategory*>(c); }

} // namespace

namespace Sound {

bool KitCategory::Within(const KitCategory* ancestor) const {
    for (const KitCategory* c = this; c; c = c->parent)
        if (c == ancestor) return true;
    return false;
}

// A pause holds only instances whose startOrder is not above the mark taken by setPaused. With
// pausedAfter at 12, order 12 is held and 13 is not.
bool KitCategory::EffectivelyPaused(uint64_t startOrder) const {
    for (const KitCategory* c = this; c; c = c->parent)
        if (c->paused && startOrder <= c->pausedAfter) return true;
    return false;
}

// Volumes multiply up to the root: 0.5 under a parent at 0.8 gives 0.4. A mute anywhere on the
// path gives 0 but leaves the stored volumes alone.
float KitCategory::EffectiveVolume() const {
    float v = 1.0f;
    for (const KitCategory* c = this; c; c = c->parent) v *= c->muted ? 0.0f : c->volume;
    return v;
}

} // namespace Sound

FMOD_RESULT FMOD::EventCategory::setVolume(float volume) {
    KIT_CALL("EventCategory::setVolume");
    // Written as a negated test so that NaN is refused along with negative values.
    if (!(volume >= 0.0f)) return FMOD_ERR_INVALID_PARAM;
    Self(this).volume = volume > 1.0f ? 1.0f : volume;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventCategory::getVolume(float* volume) {
    KIT_CALL("EventCategory::getVolume");
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    *volume = Self(this).volume;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventCategory::setPaused(bool paused) {
    KIT_CALL("EventCategory::setPaused");
    KitCategory& c = Self(this);
    // Only the change from running to paused takes the mark. Pausing again keeps the old one, so
    // events started in between are not caught by the repeat.
    if (paused && !c.paused) c.pausedAfter = Kit()->startCounter;
    c.paused = paused;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventCategory::getPaused(bool* paused) {
    KIT_CALL("EventCategory::getPaused");
    if (!paused) return FMOD_ERR_INVALID_PARAM;
    *paused = Self(this).paused;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventCategory::setMute(bool mute) {
    KIT_CALL("EventCategory::setMute");
    Self(this).muted = mute;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventCategory::getMute(bool* mute) {
    KIT_CALL("EventCategory::getMute");
    if (!mute) return FMOD_ERR_INVALID_PARAM;
    *mute = Self(this).muted;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventCategory::stopAllEvents() {
    KIT_CALL("EventCategory::stopAllEvents");
    KitEventSystem* kit = Kit();
    if (!kit) return FMOD_ERR_UNINITIALIZED;
    const KitCategory* self = &Self(this);
    KitForEachInstance(*kit, [self](KitInstance& i) {
        if (i.def->category->Within(self)) i.Stop();
    });
    return FMOD_OK;
}
