/*
 * Fixes a loading screen in member order, from the base through strings and elements to the links,
 * ending at the first failure.
 */
#include "Engine/Schema/LoadingScreen.h"

namespace Zozu {

namespace {
// A hint is itself a 4-byte stored pointer, so it needs a fix besides the array's own.
bool FixHint(Fixup& f, uint32_t at) { return f.Always(at, "stringHints[]"); }
} // namespace

bool LoadingScreen::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && f.Always(at + offsetof(LoadingScreen, uiElements.data), "uiElements.data") &&
           f.Always(at + offsetof(LoadingScreen, stringLoading), "stringLoading") &&
           f.Array(at + offsetof(LoadingScreen, stringHints), 4, &FixHint, "stringHints.data") &&
           f.Array(at + offsetof(LoadingScreen, elements), sizeof(LoadingScreenElement), &LoadingScreenElement::Fix, "elements.data") &&
           LinkAsset::Fix(f, at + offsetof(LoadingScreen, EventLinksNew));
}

} // namespace Zozu
