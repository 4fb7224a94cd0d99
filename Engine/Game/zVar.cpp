/*
 * Resolves a variable name found in a text-box tag to a piece of text. var_init hands the tag
 * record over, after which parse_tag_var is the entry point: it looks the name up in a sorted
 * table, calls the function of the matching row and leaves the returned pointer in the jot. The
 * row functions format game state at the moment of the call, into static buffers, so a pointer
 * outlives the call but its text changes when the same function runs again.
 */
#include "Engine/Game/zVar.h"

#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

#include <cstdio>

namespace {

constexpr int kVarTextBytes = 128;
constexpr uint16_t kVarInsertSize = 0xFC00;

struct var_type {
    substr name;
    const char* (*text)();
};

template <unsigned long N>
constexpr substr Name(const char (&text)[N]) {
    // N counts the closing zero of the literal, so it is left out: "var" has N = 4 and gives size
    // 3.
    return substr{text, N - 1};
}

/// A coordinate truncated toward zero; one no int can hold (or not a number) shows as 0.
int TruncateToInt(float v) {
    return v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0;
}

// Sorted by name, ignoring case.
const var_type vars[] = {
    {Name("ActivePad"), &var_text_ActivePad},
    {Name("CurrentScene"), &var_text_CurrentScene},
    {Name("HealthP1"), &var_text_HealthP1},
    {Name("HealthP2"), &var_text_HealthP2},
    {Name("HealthP3"), &var_text_HealthP3},
    {Name("HealthP4"), &var_text_HealthP4},
    {Name("MCMaxSpace"), &var_text_MCMaxSpace},
    {Name("MCMinSpace"), &var_text_MCMinSpace},
    {Name("MissingPad"), &var_text_MissingPad},
    {Name("PlayerPosition"), &var_text_PlayerPosition},
    {Name("TrophyError"), &var_text_TrophyError},
    {Name("UIAcceptImage"), &var_text_UIAcceptImage},
    {Name("UICancelImage"), &var_text_UICancelImage},
};

const xtextbox::tag_type var_tag = {Name("var"), &parse_tag_var, nullptr, nullptr};

// Halves the range [low, high) until the name is met or the range is empty, so a row added out of
// order can be missed. For "healthp1" among 13 rows, mid goes 6, 3, 1, 2 and stops at HealthP1.
const var_type* FindVar(const substr& name) {
    unsigned long low = 0;
    unsigned long high = sizeof vars / sizeof vars[0];
    while (low != high) {
        const unsigned long mid = (low + high) / 2;
        const int order = icompare(name, vars[mid].name);
        if (order < 0) high = mid;
        else if (order > 0) low = mid + 1;
        else return &vars[mid];
    }
    return nullptr;
}

/// The player of a party slot, or null when the slot holds none.
const zPlayer* PlayerInSlot(int slot) { return slot < globals.players.numPlayers ? globals.players.playerArray[slot] : nullptr; }

/// A player slot's health text; an empty slot has none to show.
const char* HealthText(char (&buffer)[kVarTextBytes], int slot) {
    // The buffer is static in the caller and still holds the last text, so it is cleared before
    // the slot is tested.
    buffer[0] = '\0';
    // Players have no combat component yet, so no hit points: a player shows 0 of 0.
    if (PlayerInSlot(slot)) std::snprintf(buffer, sizeof buffer, "P%d: %.2f/%.2f", slot + 1, 0.0, 0.0);
    return buffer;
}

} // namespace

void var_init() { xtextbox::register_tags(&var_tag, 1); }

void parse_tag_var(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& tag) {
    // The action's size is tested first, so its first character is read only when there is one. A
    // tag that fails here leaves the jot as it was.
    if (tag.action.size != 1 || tag.action.text[0] != ':' || tag.value.size <= 1) return;
    const var_type* v = FindVar(tag.value);
    const char* text = v ? v->text() : nullptr;
    j.context = text;
    // For an unknown name the jot ends with a null context, size 0 and no insert flag.
    j.context_size = 0;
    if (!text) return;
    // A fixed marker stored for whatever text was found, not the length of that text.
    j.context_size = kVarInsertSize;
    j.flag[1] |= kJotFlag1Insert | kJotFlag1Dynamic;
}

const char* var_text_ActivePad() {
    static char buffer[kVarTextBytes];
    std::snprintf(buffer, sizeof buffer, "P?");
    return buffer;
}

const char* var_text_CurrentScene() {
    static char buffer[kVarTextBytes];
    buffer[0] = '\0';
    if (globals.sceneCur) {
        const uint32_t id = globals.sceneCur->sceneID;
        // The id packs four characters, the first in the highest byte: 0x41423132 gives "AB12".
        // The fifth byte closes the string for "%s".
        const char text[5] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8), static_cast<char>(id), '\0'};
        std::snprintf(buffer, sizeof buffer, "%s", text);
    }
    return buffer;
}

// The four health functions differ only in their buffer and zero-based slot. Separate buffers let
// one text show several players at once without overwriting.
const char* var_text_HealthP1() {
    static char buffer[kVarTextBytes];
    return HealthText(buffer, 0);
}

const char* var_text_HealthP2() {
    static char buffer[kVarTextBytes];
    return HealthText(buffer, 1);
}

const char* var_text_HealthP3() {
    static char buffer[kVarTextBytes];
    return HealthText(buffer, 2);
}

const char* var_text_HealthP4() {
    static char buffer[kVarTextBytes];
    return HealthText(buffer, 3);
}

const char* var_text_MCMaxSpace() {
    static char buffer[kVarTextBytes];
    std::snprintf(buffer, sizeof buffer, "%d", 24);
    return buffer;
}

const char* var_text_MCMinSpace() {
    static char buffer[kVarTextBytes];
    std::snprintf(buffer, sizeof buffer, "%d", 6);
    return buffer;
}

const char* var_text_MissingPad() {
    static char buffer[kVarTextBytes];
    buffer[0] = '\0';
    // Carries the slot found by the search to the port lookup; ports count from 0, so port 0 is
    // shown as 1.
    int slot = 0;
    // With no controller missing there is no number to show.
    if (xTRCPadFindFirstPadState(slot, TRC_PadStateMissingDuringGameplay))
        std::snprintf(buffer, sizeof buffer, "%d", xTRCPadGetPadPort(slot) + 1);
    return buffer;
}

// Reads party slot 0 only and drops the fractions: (1.9, -1.9, 0.5) shows as "1,-1,0".
const char* var_text_PlayerPosition() {
    static char buffer[kVarTextBytes];
    buffer[0] = '\0';
    if (const zPlayer* p = PlayerInSlot(0))
        std::snprintf(buffer, sizeof buffer, "%d,%d,%d", TruncateToInt(p->position[0]), TruncateToInt(p->position[1]),
                      TruncateToInt(p->position[2]));
    return buffer;
}

// Printed in hexadecimal without a prefix, so the text is "18" and not "24".
const char* var_text_TrophyError() {
    static char buffer[kVarTextBytes];
    std::snprintf(buffer, sizeof buffer, "%x", 0x18);
    return buffer;
}

// The text is itself an image tag, not words to show as they stand. The cancel image tests the
// same flag, so the two buttons change over together.
const char* var_text_UIAcceptImage() {
    static char buffer[kVarTextBytes];
    std::snprintf(buffer, sizeof buffer, "%s", globals.acceptButtonFlipped ? "{i:UI_ACCEPT_IMAGE_FLIPPED}" : "{i:UI_ACCEPT_IMAGE_DEFAULT}");
    return buffer;
}

const char* var_text_UICancelImage() {
    static char buffer[kVarTextBytes];
    std::snprintf(buffer, sizeof buffer, "%s", globals.acceptButtonFlipped ? "{i:UI_CANCEL_IMAGE_FLIPPED}" : "{i:UI_CANCEL_IMAGE_DEFAULT}");
    return buffer;
}
