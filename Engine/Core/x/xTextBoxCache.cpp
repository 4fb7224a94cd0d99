// The layout cache: 16 laid-out texts, each handed to the box it still fits. A text is laid out
// again only when something that shapes its layout changed, including the live values of its
// dynamic tags. Entries not used in the current tick are the first to go.
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTextBoxJots.h"
#include "Engine/Core/x/xTextBoxPools.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Time.h"

namespace {

constexpr int kCacheEntries = 16;

struct tl_cache_entry {
    System::Time last_used;
    xtextbox::layout tl;
};

tl_cache_entry tl_cache[kCacheEntries];

// An entry last used longer ago than this has expired: any tick before the current one.
constexpr System::Time decay_time{0};

bool OwnsBlocks(const xtextbox::layout& l) { return l.jot_blocks_size != 0 || l.line_blocks_size != 0 || l.context_blocks_size != 0; }

bool Eligible(const tl_cache_entry& e, bool need_blocks) { return &e.tl != gCurrentLayout && (!need_blocks || OwnsBlocks(e.tl)); }

bool Expired(const tl_cache_entry& e, const System::Time& now) { return (now - e.last_used).ticks > decay_time.ticks; }

/// The hash of a jot's context bytes, as the change test compares them.
uint32_t ContextHash(const xtextbox::jot& j) { return j.context ? xStrHash(static_cast<const char*>(j.context), j.context_size) : 0; }

} // namespace

xtextbox::layout* gCurrentLayout = nullptr;

int clear_oldest_layout(bool need_blocks) {
    int choice = -1;
    System::Time oldest{0};
    for (int i = 0; i < kCacheEntries && choice < 0; ++i)
        if (Eligible(tl_cache[i], need_blocks)) {
            choice = i;
            oldest = tl_cache[i].last_used;
        }
    const System::Time now = System::GetStartupTime();
    for (int i = 0; i < kCacheEntries; ++i) {
        if (!Eligible(tl_cache[i], need_blocks)) continue;
        if (Expired(tl_cache[i], now)) {
            for (int k = i + 1; k < kCacheEntries; ++k)
                if (Eligible(tl_cache[k], need_blocks) && Expired(tl_cache[k], now)) tl_cache[k].tl.clear();
            choice = i;
            break;
        }
        if (tl_cache[i].last_used.ticks < oldest.ticks) {
            choice = i;
            oldest = tl_cache[i].last_used;
        }
    }
    if (choice >= 0) tl_cache[choice].tl.clear();
    return choice;
}

void xtextbox::clear_layout_cache() {
    for (tl_cache_entry& e : tl_cache) e.tl.clear();
}

xtextbox::layout& xtextbox::temp_layout(bool use_cache) const {
    const System::Time now = System::GetStartupTime();
    if (use_cache)
        for (tl_cache_entry& e : tl_cache)
            if (!e.tl.changed(*this)) {
                e.tl.tb = *this;
                e.last_used = now;
                Host::TracePrint(Host::Trace::Text, "text cache hit 0x%08X", text_hash);
                return e.tl;
            }
    Host::TracePrint(Host::Trace::Text, "text cache miss 0x%08X", text_hash);
    const int index = clear_oldest_layout(false);
    // Only the layout being computed is never evicted, and a layout is not computed inside another.
    tl_cache_entry& e = tl_cache[index < 0 ? 0 : index];
    e.tl.tb = *this;
    e.tl.calc(*this, 0);
    e.last_used = now;
    return e.tl;
}

bool xtextbox::layout::changed(const xtextbox& box) {
    if (tb.text_hash != box.text_hash || tb.font.id != box.font.id || tb.font.width != box.font.width ||
        tb.font.height != box.font.height || tb.font.space != box.font.space || tb.bounds.x != box.bounds.x ||
        tb.bounds.y != box.bounds.y || tb.bounds.w != box.bounds.w || tb.bounds.h != box.bounds.h ||
        (tb.flags & 0x70) != (box.flags & 0x70) || tb.line_space != box.line_space)
        return true;
    // The jots point into the segments laid out: a box whose text lies elsewhere gets its own layout,
    // so no jot reads a text its owner has let go of.
    if (tb.texts_size != box.texts_size || box.texts_size > kMaxLayoutSegments) return true;
    for (unsigned long i = 0; i < box.texts_size; ++i)
        if (segments[i] != box.texts[i]) return true;
    for (unsigned long k = dynamics_size; k-- > 0;) {
        const jot& stored = jot_at(dynamics[k]);
        // The jot is made again into scratch, never over its stored context.
        alignas(8) char scratch[kContextBlockBytes];
        jot j{};
        j.context = scratch;
        if (!parse_next_jot(j, tb, box, stored.s.text, stored.s.size)) return true;
        if (ContextHash(j) != dynamic_hashes[k]) return true;
    }
    return false;
}

void xtextbox::layout::record_dynamics() {
    dynamics_size = 0;
    for (unsigned long i = 0; i < _jots_size && dynamics_size < kMaxDynamicJots; ++i) {
        const jot& j = jot_at(i);
        if (!(j.flag[1] & kJotFlag1Dynamic)) continue;
        dynamics[dynamics_size] = static_cast<uint16_t>(i);
        dynamic_hashes[dynamics_size] = ContextHash(j);
        ++dynamics_size;
    }
}
