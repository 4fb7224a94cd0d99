// The tags that insert text in their place: localised strings by name or hash, text depot slots, the
// time left on a timer and the value of a counter. The layout lays the inserted text out where the
// tag stands and runs any markup in it.
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Core/x/xTextBoxTagText.h"
#include "Engine/Core/x/xTextBoxTagValues.h"
#include "Engine/Core/x/xTextDepot.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zScene.h"

#include <cstdio>

namespace xTextBoxTags {

namespace {

constexpr uint16_t kTimerContextBytes = 16;
constexpr unsigned long kMaxContextSize = 0xFFFF;

bool WantsInsertion(const split_tag& t) { return ActionOf(t) == ':' && t.value.size != 0; }

void Insert(jot& j, const char* text, unsigned long size) {
    j.flag[1] |= kJotFlag1Insert;
    j.context = text;
    j.context_size = static_cast<uint16_t>(size < kMaxContextSize ? size : kMaxContextSize);
}

void InsertString(jot& j, uint32_t hash) {
    if (hash == 0) return;
    unsigned int length = 0;
    if (const char* text = xTextFindString(hash, &length)) Insert(j, text, length);
}

/// The scene object named by the tag's value, when it has the type.
const xBase* NamedObject(const split_tag& t, uint32_t type) {
    const uint64_t id = xUIDMgrFindUID(xStrHash(t.value.text, t.value.size));
    const xBase* object = id ? zSceneFindObject(id) : nullptr;
    return xBaseIsA(object, type) ? object : nullptr;
}

/// The jot's scratch context, where a tag writes the text it makes; null when it has none.
char* ScratchOf(jot& j) { return const_cast<char*>(static_cast<const char*>(j.context)); }

/// Whole seconds of a count-down; what no unsigned number holds counts as 0.
unsigned int WholeSeconds(float seconds) {
    return seconds >= 0.0f && seconds < 4294967296.0f ? static_cast<unsigned int>(seconds) : 0u;
}

} // namespace

void parse_tag_insert(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    if (WantsInsertion(t)) InsertString(j, xStrHash(t.value.text, t.value.size));
}

void parse_tag_insert_hash(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    unsigned long digits = 0;
    if (WantsInsertion(t)) InsertString(j, atox(t.value, digits));
}

void parse_tag_depot(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    if (!WantsInsertion(t)) return;
    const long slot = ValueInteger(t) - 1;
    // Markup writes the slots 1 to 32; any other number names no slot.
    if (slot < 0 || slot >= kTextDepotSlots) return;
    const char* text = gTextDepot.GetString(static_cast<int>(slot));
    Insert(j, text, std::strlen(text));
    j.flag[1] |= kJotFlag1Dynamic;
}

void parse_tag_timer(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    if (!WantsInsertion(t)) return;
    const auto* timer = static_cast<const xTimer*>(NamedObject(t, kTimerTypeIndex));
    char* scratch = ScratchOf(j);
    if (!timer || !scratch) return;
    const unsigned int s = WholeSeconds(timer->secondsLeft);
    char text[kTimerContextBytes * 2];
    std::snprintf(text, sizeof text, "%u:%02u", s / 60u, s % 60u);
    std::snprintf(scratch, kTimerContextBytes, "%.*s", kTimerContextBytes - 1, text);
    j.context_size = kTimerContextBytes;
    j.flag[1] |= kJotFlag1Insert | kJotFlag1Dynamic;
}

void parse_tag_counter(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    if (!WantsInsertion(t)) return;
    char* scratch = ScratchOf(j);
    if (!scratch) return;
    j.flag[1] |= kJotFlag1Insert | kJotFlag1Dynamic;
    j.context_size = 0;
    const auto* counter = static_cast<const xCounter*>(NamedObject(t, kCounterTypeIndex));
    if (!counter) return;
    const int n = std::snprintf(scratch, kContextBlockBytes, "%d", counter->count);
    j.context_size = static_cast<uint16_t>(n > 0 ? n : 0);
}

} // namespace xTextBoxTags
