/*
 * Plays one timed list of subtitle lines at a time, with all its state in gSubTitles.
 * xSubTitlesInit sets the layout, xSubTitlesRender picks the list and rewinds it, and
 * xSubTitlesUpdate then runs the clock. Each update scans for the entry at the current time, and
 * only a changed text is sent to the movie layer, as a black shadow with white text over it. When
 * the last entry's end is reached, the list is dropped and the texts are cleared.
 */
#include "Engine/Core/x/xSubTitles.h"

#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Schema/Subtitles.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstring>

xSubTitlesState gSubTitles;

namespace {

constexpr float kSubTitlesSizeOfScreen = 0.0555f;

bool SubTitlesOn() { return globals.settings.option_subtitles != 0; }

uint32_t EntryCount(const Zozu::xSubtitlesAsset& a) { return a.SubtitlesList.count; }

const Zozu::SubtitleLine& Entry(const Zozu::xSubtitlesAsset& a, uint32_t i) {
    return reinterpret_cast<const Zozu::SubtitleLine*>(a.SubtitlesList.data.Get())[i];
}

// The entry's key; null when its name does not end inside the list's blob.
const char* EntryKey(const Zozu::xSubtitlesAsset& a, const Zozu::SubtitleLine& line) {
    const char* key = line.key.Get();
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* h = manager ? manager->FindHandle(a.base.id) : nullptr;
    // Without a handle the room is 0, so memchr finds no terminator and the key is refused. The
    // room also keeps the search from reading past the blob.
    const uint64_t room = h ? World::BlobSpan::Of(h).From(key) : 0;
    if (!key || !std::memchr(key, 0, room)) {
        OSReport("subtitles 0x%016llX: an entry's key runs past the list's blob\n", static_cast<unsigned long long>(a.base.id));
        return nullptr;
    }
    return key;
}

// Only the pointer is kept, so the text must stay valid until the next one replaces it.
void Show(const char* text) {
    gSubTitles.displayed = text;
    gSubTitles.hasStringChanged = true;
}

// The shadow first, then the text over it, both in the box at the bottom of the screen.
void SendTexts() {
    Scaleform::ScaleformModule* movies = Scaleform::scaleformModule;
    Scaleform::CustomTextRendererFontParams look;
    look.fontSize = gSubTitles.fontSize;
    look.allowAutoScaleDown = false;
    const xSubTitlesState& s = gSubTitles;
    look.fontColorRed = look.fontColorGreen = look.fontColorBlue = 0;
    look.fontColorAlpha = 255;
    movies->SetCustomText(s.displayed, s.textBoxPosX, s.textBoxPosY, s.textBoxPosX2, s.textBoxPosY2, look, Scaleform::CustomText_HAlign_Center,
                          Scaleform::CustomText_VAlign_Bottom, s.textBoxShadowOffsetX, s.textBoxShadowOffsetY);
    look.fontColorRed = look.fontColorGreen = look.fontColorBlue = 255;
    movies->SetCustomText(s.displayed, s.textBoxPosX, s.textBoxPosY, s.textBoxPosX2, s.textBoxPosY2, look, Scaleform::CustomText_HAlign_Center,
                          Scaleform::CustomText_VAlign_Bottom, 0.0f, 0.0f);
}

// Finds the entry the time has reached, from the one last shown on: the scan never goes back.
void Scan(const Zozu::xSubtitlesAsset& a, float t) {
    const uint32_t n = EntryCount(a);
    for (uint32_t i = gSubTitles.m_uLastTimeKey; i < n; ++i) {
        const Zozu::SubtitleLine& line = Entry(a, i);
        if (line.start <= t && t < line.end) {
            // A new list starts with m_uLastTimeKey at 0, so the index alone would make entry 0
            // look already shown; hasSetFirstString lets it through once. Later updates within the
            // same entry send nothing.
            if (i != gSubTitles.m_uLastTimeKey || !gSubTitles.hasSetFirstString) {
                const char* key = EntryKey(a, line);
                uint32_t length = 0;
                const char* found = key ? NGStrings::findString(key, &length) : nullptr;
                // The localised text is preferred, then the raw key, then an empty text when the
                // key was refused.
                Show(found ? found : key ? key : "");
                gSubTitles.hasSetFirstString = true;
            }
            gSubTitles.m_uLastTimeKey = i;
            return;
        }
        // In a gap between two entries the old text is blanked, once only, because displayed is
        // empty from then on. m_uLastTimeKey stays put, so the next scan starts at the same entry.
        if (i + 1 < n && line.end <= t && t < Entry(a, i + 1).start) {
            if (gSubTitles.displayed[0] != '\0') Show("");
            return;
        }
    }
}

} // namespace

// The cast drops the fraction, so adding 0.5 rounds to the nearest pixel: 720 lines give 39.96 +
// 0.5 = 40.46, hence 40.
float xSubTitlesFontSizeFor(int height) { return static_cast<float>(static_cast<unsigned int>(kSubTitlesSizeOfScreen * height + 0.5f)); }

void xSubTitlesInit() {
    // A default-built state supplies the layout values; the playback fields of gSubTitles are left
    // alone.
    const xSubTitlesState layout;
    gSubTitles.fontSize = xSubTitlesFontSizeFor(Graphics::Display::GetScreenHeight());
    gSubTitles.horizontalSafeSpacing = layout.horizontalSafeSpacing;
    gSubTitles.verticalSafeSpacing = layout.verticalSafeSpacing;
    gSubTitles.textBoxWidth = layout.textBoxWidth;
    gSubTitles.textBoxHeight = layout.textBoxHeight;
    gSubTitles.textBoxPosX = layout.textBoxPosX;
    gSubTitles.textBoxPosY = layout.textBoxPosY;
    gSubTitles.textBoxPosX2 = layout.textBoxPosX2;
    gSubTitles.textBoxPosY2 = layout.textBoxPosY2;
    gSubTitles.textBoxShadowOffsetX = layout.textBoxShadowOffsetX;
    gSubTitles.textBoxShadowOffsetY = layout.textBoxShadowOffsetY;
}

void xSubTitlesRender(Zozu::xSubtitlesAsset* asset, bool keepText) {
    if (!SubTitlesOn()) return;
    gSubTitles.hasStringChanged = false;
    gSubTitles.hasSetFirstString = false;
    if (!asset || EntryCount(*asset) == 0) {
        gSubTitles.m_pCurrentAsset = nullptr;
        if (!keepText) Scaleform::scaleformModule->ClearCustomText();
        return;
    }
    gSubTitles.m_pCurrentAsset = asset;
    gSubTitles.runningTime = 0.0f;
    gSubTitles.m_uLastTimeKey = 0;
}

void xSubTitlesUpdate(float dt) {
    const Zozu::xSubtitlesAsset* a = gSubTitles.m_pCurrentAsset;
    if (!SubTitlesOn() || !a) return;
    const float t = gSubTitles.runningTime;
    Scan(*a, t);
    if (gSubTitles.hasStringChanged) {
        SendTexts();
        gSubTitles.hasStringChanged = false;
    }
    // The subtraction cannot wrap, because xSubTitlesRender refuses a list without entries.
    if (t >= Entry(*a, EntryCount(*a) - 1).end) {
        gSubTitles.m_pCurrentAsset = nullptr;
        Scaleform::scaleformModule->ClearCustomText();
    }
    // Time moves on after the scan, so the first update shows what belongs to time 0.
    gSubTitles.runningTime += dt;
}
