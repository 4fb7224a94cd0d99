/*
 * Keeps typed text in a heap buffer that the text widget underneath shows by pointer. Each edit
 * changes the length and then calls Terminate, which writes the closing zero and hands the buffer
 * to SetText so the box is rebuilt. The length never exceeds hardMaxChars, and the buffer's extra
 * byte is for the zero. DoInit leaves the maximum at 0, so no character is accepted until DoReset
 * or a maximum-length event raises it.
 */
#include "Engine/Game/zUIUserString.h"

#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Shared/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the parameter records keep their values.
constexpr unsigned kStringIDAt = 20;
constexpr unsigned kCharCodeAt = 0;
constexpr unsigned kMaxCharsAt = 4;

float ParamFloat(const Zozu::EventAny* params, unsigned at) {
    return params ? Shared::LoadBE<float>(reinterpret_cast<const unsigned char*>(params) + at) : 0.0f;
}

// A parameter truncated towards zero; one outside the int range (or not a number) counts as 0.
int TruncatedParam(float v) { return v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0; }

} // namespace

World::Entity* Zozu::UI_User_String::Create(World::EntityHandleBase* handle, UI_User_String* record) {
    if (!World::xOGEntityRecordFits(handle, record))
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the UI user string record is short"));
    zUIUserString* string = World::xOGEntityNew<zUIUserString>(handle);
    if (!string) return nullptr;
    zUI_Init(string, &record->ui);
    return string;
}

void zUIUserString::DoInit() {
    zUIText::DoInit();
    // Replaces the link array that zUIText::DoInit has just set, so it must come after that call.
    linkArray = &Record().EventLinksNew;
    // Gives back the buffer of an earlier initialisation before a new one is allocated.
    FreeBuffer();
    textBuffer = static_cast<char*>(Memory::AllocGlobalHeap(Record().hardMaxChars + 1ul, Memory::GlobalHeapMain, eMemMgrTag_UI, false));
    if (!textBuffer) OSReport("user string 0x%016llX: no memory for its buffer; it stays empty\n", static_cast<unsigned long long>(id));
    length = 0;
    maxLength = 0;
    if (textBuffer) textBuffer[0] = '\0';
    SetText(textBuffer);
}

void zUIUserString::DoReset() {
    // This sets text to null; Terminate below points it at the buffer again, so DoUpdate does not
    // look up the record's string instead.
    zUIText::DoReset();
    // A record whose maximum exceeds its buffer's room gets the room: typing never runs past it.
    maxLength = std::min(Record().softMaxChars, Record().hardMaxChars);
    length = 0;
    Terminate();
}

void zUIUserString::DoExit() {
    FreeBuffer();
    zUIText::DoExit();
}

// Clears text as well, since it may point into the freed buffer. With the pointer null a second
// call frees nothing, as when the destructor follows DoExit.
void zUIUserString::FreeBuffer() {
    if (textBuffer) Memory::FreeGlobalHeap(textBuffer, Memory::GlobalHeapMain);
    textBuffer = nullptr;
    text = nullptr;
}

void zUIUserString::DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kEventSetText: SetTextFromTable(params ? Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params) + kStringIDAt) : 0); return;
    case kEventUIAddChar:
        if (!zEntEventParamsMissing("user string", this, event, params)) AddChar(ParamFloat(params, kCharCodeAt));
        return;
    case kEventUIDelChar: DelChar(); return;
    case kEventUISetMaxChars:
        if (!zEntEventParamsMissing("user string", this, event, params)) SetMaxChars(ParamFloat(params, kMaxCharsAt));
        return;
    // Goes straight to zUI, past zUIText's handler, so kEventSetTextID does not point text away
    // from the buffer.
    default: zUI::DoHandleEvent(from, event, params);
    }
}

void zUIUserString::Terminate() {
    if (textBuffer) textBuffer[length] = '\0';
    // The text box keeps a hash of the text it was handed: handing it over again lets the change show.
    SetText(textBuffer);
}

void zUIUserString::Tell(unsigned int event) { zEntEvent(this, 0, this, event, nullptr, FE_YES); }

void zUIUserString::SetTextFromTable(uint32_t id) {
    uint32_t size = 0;
    const char* found = xTextFindString(id, &size);
    if (!found || !textBuffer) {
        length = 0;
        Terminate();
        Tell(kEventUIStringEmpty);
        return;
    }
    // The whole string is copied and counted, as far as the buffer has room.
    length = static_cast<int>(std::min<uint32_t>(size, Record().hardMaxChars));
    std::memcpy(textBuffer, found, static_cast<size_t>(length));
    Terminate();
    // Table text is limited by the buffer, not by maxLength, so the length can pass the maximum: 8
    // characters with a maximum of 5 stay whole and count as full, and AddChar refuses more.
    if (length >= maxLength) Tell(kEventUIStringFull);
}

void zUIUserString::AddChar(float code) {
    if (!textBuffer || length >= maxLength) return;
    // Only the low byte is kept: 321.7 is cut to 321 and stored as 65.
    textBuffer[length++] = static_cast<char>(TruncatedParam(code) & 0xFF);
    Terminate();
    if (length == maxLength) Tell(kEventUIStringFull);
}

void zUIUserString::DelChar() {
    // Deleting from an empty string tells nothing; the event marks the moment the last character
    // goes.
    if (length <= 0) return;
    --length;
    Terminate();
    if (length == 0) Tell(kEventUIStringEmpty);
}

void zUIUserString::SetMaxChars(float maximum) {
    // With room for 64 characters, 300 becomes 64 and -5 becomes 0.
    maxLength = std::clamp(TruncatedParam(maximum), 0, static_cast<int>(Record().hardMaxChars));
    if (length <= maxLength) return;
    // The end of a longer text is cut off, without an empty or full event.
    length = maxLength;
    Terminate();
}
