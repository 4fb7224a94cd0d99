#pragma once
// The text box object: a scene object holding a text box and a list of string-table segments that
// events set, extend and clear, with events to show and hide it (showing puts it in the list of
// active text boxes) and to switch its backdrop.

#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

namespace Zozu {
struct text_box;
struct EventAny;
} // namespace Zozu

class ztextbox : public World::xOGEntity {
public:
    /// Type index of text box objects.
    static constexpr uint32_t kTypeIndex = 0xBB;
    /// Bits of `flag`.
    static constexpr uint8_t kActive = 0x80;       ///< in the active list
    static constexpr uint8_t kDirty = 0x40;        ///< the segments changed
    static constexpr uint8_t kShowBackdrop = 0x20;
    /// The most segments a box holds.
    static constexpr uint32_t kMaxSegments = 16;

    /// A text box leaves the active list when it goes, so the list never holds a freed object.
    ~ztextbox() override;

    /// Binds the object to its record; `key` is the record's text key, or null when it has none.
    void Init(const Zozu::text_box* record, const char* key);
    /// Back to the record: inactive, the record's text as the only segment, backdrop shown.
    void reset();
    /// The object's event callback.
    static void cb_dispatch(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    /// Registers the text box object's markup tag ("blahblah"); at every scene start.
    static void register_tags();
    /// Empties the active list, clearing each member's links and active bit.
    static void clear_active();

    uint8_t flag = 0;
    const Zozu::text_box* asset = nullptr;
    const char* key = nullptr; ///< the record's text key, checked to end inside its blob
    xtextbox tb;
    const char* segments[kMaxSegments] = {};
    uint32_t segments_size = 0;
    ztextbox* next = nullptr;
    ztextbox* prev = nullptr;

    /// The first of the active text boxes, or null.
    static ztextbox* head_active;

private:
    void activate();
    void deactivate();
    /// Makes the string of `id` the only segment; none when it is not found.
    void set_text(uint32_t id);
    /// Appends the string of `id` when it is found and there is room.
    void add_text(uint32_t id);
};
