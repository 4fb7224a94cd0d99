/*
 * Turns events into changes of a text box's segments, backdrop and visibility. Events enter at
 * cb_dispatch, which reads a string id from the parameters and calls the matching method. Shown
 * boxes are linked through their own next and prev into one list headed by head_active, and the
 * kActive bit records membership, so activate, deactivate and clear_active must keep the bit and
 * the links in step.
 */
#include "Engine/Game/zTextBox.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Schema/TextBox.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>

ztextbox* ztextbox::head_active = nullptr;

namespace {

constexpr unsigned int kTextBoxEventSceneEnd = 0x2DE3146B;
constexpr unsigned int kTextBoxEventShow = 0x27858BA2;
constexpr unsigned int kTextBoxEventHide = 0xAE72E9E5;
constexpr unsigned int kTextBoxEventSetText = 0x2E646593;
constexpr unsigned int kTextBoxEventAddText = 0x6575BFCE;
constexpr unsigned int kTextBoxEventClearText = 0x3D2D81AE;
constexpr unsigned int kTextBoxEventFontBackdropOn = 0x39A97AB8;
constexpr unsigned int kTextBoxEventFontBackdropOff = 0x81B9C856;

// The text box object's own tag: known to the layout, so it is taken as a tag, and it changes nothing.
constexpr char kBlahBlah[] = "blahblah";
const xtextbox::tag_type kTextBoxObjectTags[] = {{substr{kBlahBlah, sizeof kBlahBlah - 1}, nullptr, nullptr, nullptr}};

/// The string id an event carries in its first word; 0 without parameters.
uint32_t StringIdOf(const Zozu::EventAny* params) {
    // The word is read as big-endian: the bytes 00 00 12 34 give the id 0x1234.
    return params ? Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params)) : 0;
}

} // namespace

World::Entity* Zozu::text_box::Create(World::EntityHandleBase* handle, text_box* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the text box record is short"));
    // A text stored as 0 is relocated to the record's own start: no key. A key that does not end
    // inside the blob is none either.
    const char* key = record->text.Get();
    if (key == reinterpret_cast<const char*>(record) || (key && !std::memchr(key, 0, static_cast<size_t>(World::BlobSpan::Of(handle).From(key)))))
        key = nullptr;
    ztextbox* object = World::xOGEntityNew<ztextbox>(handle);
    if (object) object->Init(record, key);
    return object;
}

ztextbox::~ztextbox() { deactivate(); }

void ztextbox::Init(const Zozu::text_box* record, const char* textKey) {
    xBaseInit(this, &record->base);
    baseType = kTypeIndex;
    asset = record;
    key = textKey;
    eventFunc = &cb_dispatch;
    linkArray = &record->EventLinksNew;
    tb.context = this;
    next = prev = nullptr;
    reset();
}

void ztextbox::reset() {
    deactivate();
    // Zeroing the count is enough to empty the box; old pointers stay in the array but lie past
    // segments_size. A key whose string is not found leaves the box without text.
    segments_size = 0;
    flag |= kDirty | kShowBackdrop;
    if (key) {
        if (const char* found = xTextFindString(key, nullptr)) segments[segments_size++] = found;
    }
    tb.font.shadowColor = xColorFromU32(asset->shadowColor.Get());
    tb.font.shadowOffsetX = asset->shadowOffsetX.Get();
    tb.font.shadowOffsetY = asset->shadowOffsetY.Get();
}

void ztextbox::activate() {
    // A second show must stop here: linking a box that is already the head would make it its own
    // next, and a walk of the list would not end.
    if (flag & kActive) return;
    flag |= kActive;
    prev = nullptr;
    next = head_active;
    if (head_active) head_active->prev = this;
    head_active = this;
}

void ztextbox::deactivate() {
    // The bit has to be tested, not the links, because a sole member has two null links as well.
    // Without the test, hiding an inactive box would set head_active to null and lose the whole
    // list.
    if (!(flag & kActive)) return;
    flag &= static_cast<uint8_t>(~kActive);
    if (prev) prev->next = next;
    else head_active = next;
    if (next) next->prev = prev;
    next = prev = nullptr;
}

void ztextbox::set_text(uint32_t id) {
    // The count is cleared before the lookup, so an unknown id blanks the box, whereas add_text
    // leaves the text alone.
    segments_size = 0;
    flag |= kDirty;
    if (const char* found = xTextFindString(id, nullptr)) segments[segments_size++] = found;
}

void ztextbox::add_text(uint32_t id) {
    const char* found = xTextFindString(id, nullptr);
    // A seventeenth segment has no room; the text stays as it is.
    if (!found || segments_size >= kMaxSegments) return;
    segments[segments_size++] = found;
    flag |= kDirty;
}

void ztextbox::cb_dispatch(xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) {
    auto* box = static_cast<ztextbox*>(to);
    const uint32_t id = StringIdOf(params);
    switch (event) {
    case kEventReset:
    case kTextBoxEventSceneEnd: box->reset(); return;
    case kTextBoxEventShow:
        // Without an id, the box is shown with the segments it already has.
        if (id != 0) box->set_text(id);
        box->activate();
        return;
    case kTextBoxEventHide: box->deactivate(); return;
    case kTextBoxEventSetText:
        if (id != 0) box->set_text(id);
        return;
    case kTextBoxEventAddText:
        if (id != 0) box->add_text(id);
        return;
    case kTextBoxEventClearText:
        box->segments_size = 0;
        box->flag |= kDirty;
        return;
    case kTextBoxEventFontBackdropOn: box->flag |= kShowBackdrop; return;
    case kTextBoxEventFontBackdropOff: box->flag &= static_cast<uint8_t>(~kShowBackdrop); return;
    default: return;
    }
}

void ztextbox::register_tags() { xtextbox::register_tags(kTextBoxObjectTags, sizeof kTextBoxObjectTags / sizeof kTextBoxObjectTags[0]); }

void ztextbox::clear_active() {
    for (ztextbox* box = head_active; box;) {
        // The successor is saved first because the next line clears the link the walk depends on.
        ztextbox* following = box->next;
        box->next = box->prev = nullptr;
        box->flag &= static_cast<uint8_t>(~kActive);
        box = following;
    }
    head_active = nullptr;
}
