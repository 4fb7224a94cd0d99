// Declaring transitions: one declaration names its sources by literal names and patterns, and with
// a destination template derives a destination per source from the text captured in its name.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimTableScratch.h"
#include "Engine/Core/x/xString.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace {

bool IsConditional(const xAnimTransition* t) { return t->EntryConditional || t->ExitConditional; }

bool ListHolds(const xAnimTransitionList* list, const xAnimTransition* t) {
    for (; list; list = list->Next)
        if (list->T == t) return true;
    return false;
}

// The sources one declaration collects before its list nodes are made in one block. Table
// building runs on the main thread only, so one set serves every declaration.
struct CollectedSource {
    xAnimState* state;
    xAnimTransition* transition;
};
CollectedSource sCollected[kAnimMaxSources];

// Gathers the sources of one declaration: Token finds the matching states, Candidate filters them
// into sCollected, and Link builds the nodes afterwards. The array is shared, so one linker must
// be linked before another starts collecting.
class SourceLinker {
public:
    SourceLinker(xAnimTable* table, xAnimTransition* transition, const char* destTemplate)
        : table_(table), transition_(transition), template_(destTemplate),
          limit_(destTemplate ? kAnimMaxTemplateSources : kAnimMaxSources) {}

    void Token(const char* token) {
        // A plain name is looked up by its hash, and an unknown one is passed over. With a
        // destination template even a plain name takes the matching path below, as the template
        // needs the captures.
        if (!template_ && !std::strpbrk(token, "#+*?{}()<>|;")) {
            if (xAnimState* state = xAnimTableGetStateID(table_, xStrHash(token))) Candidate(state, nullptr, 0);
            return;
        }
        const int patternLength = static_cast<int>(std::strlen(token));
        for (xAnimState* state = table_->StateList; state; state = state->Next) {
            if (!state->Name) continue;
            char captures[kAnimMaxCaptureBytes];
            int matched = 0, captured = 0;
            // The match must cover the whole state name; one that covers just its beginning does
            // not count.
            if (_xCheckAnimNameInner(state->Name, token, patternLength, captures, &matched, &captured) &&
                matched == static_cast<int>(std::strlen(state->Name)))
                Candidate(state, captures, captured);
        }
    }

    void Link() {
        if (count_ == 0) return;
        // All nodes share one allocation, so either every collected source is linked or, without
        // memory, none is.
        auto* nodes = static_cast<xAnimTransitionList*>(xAnimTableAlloc(static_cast<unsigned int>(count_ * sizeof(xAnimTransitionList))));
        if (!nodes) return;
        for (int i = 0; i < count_; ++i) {
            xAnimTransitionList* node = &nodes[i];
            node->T = sCollected[i].transition;
            xAnimState* source = sCollected[i].state;
            _xAnimTransitionListInsert((node->T->Flags & AnimTran_Default) ? &source->Default : &source->List, node);
        }
    }

private:
    void Candidate(xAnimState* source, const char* captures, int capturedBytes) {
        xAnimState* dest = nullptr;
        // The destination is settled first, so a match skipped here does not use up the
        // declaration's own transition.
        if (template_ && !TemplateDest(captures, capturedBytes, &dest)) return;
        xAnimTransition* t = TransitionForCandidate();
        if (!t) return;
        if (template_) t->Dest = dest;
        // A pattern may match the destination too; that state gets no transition to itself unless
        // its end mode asks for one.
        if (source == t->Dest && (source->Flags & AnimState_EndMask) != AnimState_EndTranToSelf) return;
        // A state named by two tokens is linked once. Both places are searched because nodes enter
        // a state's list only in Link. Default transitions skip this test.
        if (!(t->Flags & AnimTran_Default) && (ListHolds(source->List, t) || Collected(source, t))) return;
        if (count_ == limit_) {
            if (!full_) OSReport("xAnim: a transition declaration links at most %d sources; %s refused\n", limit_, source->Name);
            full_ = true;
            return;
        }
        sCollected[count_++] = {source, t};
    }

    // The destination named by the template with this match's captures; false when the candidate
    // is to be skipped.
    bool TemplateDest(const char* captures, int capturedBytes, xAnimState** dest) {
        char name[kAnimMaxDestNameLength + 1];
        int length = 0, used = 0;
        bool missing = false;
        char last = '\0';
        // Builds the name piece by piece, with each @ or ~ replaced by the next capture: run_@_end
        // with the capture left gives run_left_end. The captures lie end to end, each with its
        // terminator, so left moves the read position on by 5.
        for (const char* c = template_; *c; ++c) {
            const char* piece = c;
            int pieceLength = 1;
            if (*c == '@' || *c == '~') {
                last = *c;
                pieceLength = 0;
                if (used < capturedBytes) {
                    piece = captures + used;
                    pieceLength = static_cast<int>(std::strlen(piece));
                    used += pieceLength + 1;
                } else {
                    missing = true; // no capture left: the name can name no state
                }
            }
            // Tested before the copy, so the name and its terminator fit the buffer.
            if (length + pieceLength > kAnimMaxDestNameLength) {
                OSReport("xAnim: a destination name built from \"%s\" is longer than %d characters; refused\n", template_, kAnimMaxDestNameLength);
                return false;
            }
            std::memcpy(name + length, piece, static_cast<size_t>(pieceLength));
            length += pieceLength;
        }
        name[length] = '\0';
        *dest = missing ? nullptr : xAnimTableGetState(table_, name);
        // The last marker decides what an unknown destination means. After ~ the source is
        // skipped; after @ it is linked with a null destination, and SingleUpdate drops such a
        // transition when it comes due.
        return *dest || last != '~';
    }

    // The declaration's own transition for its first candidate, a copy for every further one.
    xAnimTransition* TransitionForCandidate() {
        if (!firstTaken_) {
            firstTaken_ = true;
            return transition_;
        }
        // Without a template all sources share one transition, since their destination is the
        // same.
        if (!template_) return transition_;
        auto* copy = static_cast<xAnimTransition*>(xAnimTableAlloc(sizeof(xAnimTransition)));
        if (!copy) return nullptr;
        *copy = *transition_;
        // Copies are reached through their source's nodes only; the table's transition list holds
        // just the declared one.
        copy->Next = nullptr;
        return copy;
    }

    bool Collected(const xAnimState* source, const xAnimTransition* t) const {
        for (int i = 0; i < count_; ++i)
            if (sCollected[i].state == source && sCollected[i].transition == t) return true;
        return false;
    }

    xAnimTable* table_;
    xAnimTransition* transition_;
    const char* template_;
    int limit_;
    int count_ = 0;
    bool firstTaken_ = false;
    bool full_ = false;
};

} // namespace

// Keeps a list sorted by falling priority, with conditional transitions ahead of unconditional
// ones of equal priority. DefaultChoice takes the first node whose conditions pass, so this order
// decides which default wins.
void _xAnimTransitionListInsert(xAnimTransitionList** listHead, xAnimTransitionList* node) {
    const xAnimTransition* n = node->T;
    const bool conditional = IsConditional(n);
    xAnimTransitionList* head = *listHead;
    // The head gives way only to a strictly better node; an equal one goes behind it.
    if (!head || n->Priority > head->T->Priority || (n->Priority == head->T->Priority && conditional && !IsConditional(head->T))) {
        node->Next = head;
        *listHead = node;
        return;
    }
    xAnimTransitionList* previous = head;
    for (xAnimTransitionList* m = head->Next; m; previous = m, m = m->Next) {
        const xAnimTransition* t = m->T;
        // Behind the head, the newcomer goes in front of its equals. Conditional A, B and C of one
        // priority, added in that order, end up as A, C, B, and an unconditional one then follows
        // B.
        if (t->Priority < n->Priority || (t->Priority == n->Priority && (conditional || !IsConditional(t)))) break;
    }
    node->Next = previous->Next;
    previous->Next = node;
}

void _xAnimTableAddTransition(xAnimTable* table, xAnimTransition* transition, const char* sourceList, const char* destTemplate) {
    SourceLinker linker(table, transition, destTemplate);
    xAnimTokenScratch scratch(sourceList);
    for (const char* token = scratch.Next(); token; token = scratch.Next()) linker.Token(token);
    linker.Link();
}

// Source and destination states must already be in the table, since both are looked up here. A
// plain destination that is unknown leaves Dest null, and the transition is returned even when no
// source was linked.
xAnimTransition* xAnimTableNewTransition(xAnimTable* table, const char* source, const char* dest, xAnimTransitionCB entryConditional,
                                         xAnimTransitionCB exitConditional, xAnimTransitionCB callback, uint32_t flags,
                                         uint32_t userFlags, float srcTime, float destTime, uint16_t priority,
                                         uint16_t queuePriority, float blendTime, uint16_t* blendOffset) {
    auto* t = static_cast<xAnimTransition*>(xAnimTableAlloc(sizeof(xAnimTransition)));
    if (!t) return nullptr;
    t->Next = table->TransitionList;
    table->TransitionList = t;
    // A blend of 0.25 seconds is stored as 4. Zero stays zero, which SingleUpdate treats as over
    // at once, and bone pairs replace either value.
    t->BlendRecip = blendTime != 0.0f ? 1.0f / blendTime : 0.0f;
    if (blendOffset) t->BlendRecip = xAnimBonePairsRecip(blendOffset);
    const char* destTemplate = nullptr;
    if (dest && *dest) {
        if (std::strpbrk(dest, "@~")) destTemplate = dest;
        else t->Dest = xAnimTableGetStateID(table, xStrHash(dest));
    }
    t->EntryConditional = entryConditional;
    t->ExitConditional = exitConditional;
    t->Callback = callback;
    t->Flags = flags;
    t->UserFlags = userFlags;
    t->SrcTime = srcTime;
    t->DestTime = destTime;
    t->Priority = priority;
    t->QueuePriority = queuePriority;
    t->BlendOffset = blendOffset;
    // Comes last because linking reads the flags, priority and conditions and may copy the whole
    // record; a field set later would be missing from the copies.
    _xAnimTableAddTransition(table, t, source, destTemplate);
    return t;
}
