// The UI movie layer reads the locale and the UI fonts from the game's string tables.
#include "Engine/Core/x/xST.h"
#include "Source/Engine/Scaleform/Coordinator.h"

namespace {

void MovieFontMapping(uint16_t language, const char** bodyText, const char** displayNumbers, const char** displayText) {
    xSTGetFontMapping(static_cast<LanguageID>(language), bodyText, displayNumbers, displayText);
}

const bool gMovieLocaleRegistered = [] {
    Scaleform::SetLocaleSource({&xSTGetLocalizationCode, &MovieFontMapping});
    return true;
}();

} // namespace
