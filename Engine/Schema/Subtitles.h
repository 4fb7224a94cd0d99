#pragma once
// The subtitle list: timed lines, each naming its string key.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

/// One line, shown from its start time up to (not including) its end time.
struct SubtitleLine {
    BE<float> start;
    BE<float> end;
    Pointer32<char> key;

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(SubtitleLine, key), "SubtitlesList.key"); }
};
static_assert(sizeof(SubtitleLine) == 12 && offsetof(SubtitleLine, key) == 8);

struct xSubtitlesAsset {
    xBaseAsset base;
    ArrayMember SubtitlesList; ///< SubtitleLine

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) &&
               fixup.Array(at + offsetof(xSubtitlesAsset, SubtitlesList), sizeof(SubtitleLine), &SubtitleLine::Fix, "SubtitlesList.data");
    }
};
static_assert(sizeof(xSubtitlesAsset) == 24 && offsetof(xSubtitlesAsset, SubtitlesList) == 16);

} // namespace Zozu
