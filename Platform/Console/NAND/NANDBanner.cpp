/*
 * Fills a save banner's header fields in place; initialise before setting icon speeds, since that
 * clears the whole banner.
 */
#include "Platform/Console/NAND/NAND.h"

#include <cstring>

namespace {

void CopyText(BE<uint16_t>* out, const uint16_t* text) {
    // Writes no terminator: the caller's earlier memset supplies it, and a full 32-unit text has
    // none.
    for (int i = 0; text && i < NAND_BANNER_TITLE_MAX && text[i] != 0; ++i) out[i] = text[i];
}

} // namespace

void NANDInitBanner(NANDBanner* banner, uint32_t flags, const uint16_t* title, const uint16_t* subtitle) {
    std::memset(static_cast<void*>(banner), 0, sizeof *banner);
    banner->signature = NAND_BANNER_SIGNATURE;
    banner->flags = flags;
    CopyText(banner->title, title);
    CopyText(banner->subtitle, subtitle);
}

void NANDSetIconSpeed(NANDBanner* banner, int icon, uint16_t speed) {
    if (icon < 0 || icon >= NAND_BANNER_ICON_MAX) return;
    const int shift = 2 * icon;
    // Icon 3 at speed 2: shift 6 clears bits 6-7, then sets 0x80.
    const auto bits = static_cast<uint16_t>((banner->iconSpeed & ~(3u << shift)) | ((speed & 3u) << shift));
    banner->iconSpeed = bits;
}
