/*
 * Decides which captions and widgets a loading screen shows for a scene, and where the captions
 * go. The mode is chosen first; the layout then gives widgets their roles by position, records
 * three of them as anchors and looks up the strings. After that the show step draws the table rows
 * that match the mode and makes the mode's widgets visible. All of this lives in file-level
 * variables, so it serves one screen at a time and the calls must come in that order.
 */
#include "Engine/Game/zNGLoadingScreenTexts.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"
#include "Source/Engine/World/BlobSpan.h"

#include <cstring>

namespace {

using Scaleform::CustomTextHAlignment;
using Scaleform::CustomTextVAlignment;

// The key of the multiplayer biplane mode's title in the menu's strings.
constexpr char kModeTitleKey[] = "MNUI_MULTIPLAYER_BIPLANE_TITLE";
// The most the spinner angle changes in one step, so a long stall does not make it jump.
constexpr float kSpinnerMaxTurn = 0.5f;
// The edge gradients sit this many units inside the screen's edges.
constexpr float kGradientInset = 64.0f;
// Half of the 720 units that the UI space is high; vertical positions count from its centre.
constexpr float kHalfHeight = 360.0f;

/// One row of the hint table: the text's key and its header's key.
struct HintRow {
    const char* text;
    const char* header;
};

// The header keys are shared, so each hint row names its heading without repeating the string.
constexpr char kTips[] = "MNUS_COLLECTIBLESLIST_LEVELTIPS", kTrivia[] = "MNUI_TEPUI_TRIVIA", kMultiplayer[] = "MNUI_MULTIPLAYER_TIP";

// The array length is fixed by kLoadingHintRows, which is also the range of the random draw. Rows
// missing from the list would hold null keys, which Find turns into texts that are not drawn.
constexpr HintRow leveHintTable[kLoadingHintRows] = {
    {"GLOBAL_HINT_SPECIAL_ABILITY", kTips}, {"GLOBAL_HINT_BADGE", kTips}, {"GLOBAL_HINT_PORCUPINE", kTips}, {"GLOBAL_HINT_DOG1", kTips},
    {"GLOBAL_HINT_DOG2", kTips}, {"GLOBAL_HINT_MONKEY", kTips}, {"GLOBAL_HINT_BOSK", kTips}, {"GLOBAL_HINT_BUG", kTips},
    {"GLOBAL_HINT_BUTTERFLY", kTips}, {"GLOBAL_HINT_01", kTips}, {"GLOBAL_HINT_02", kTips}, {"GLOBAL_HINT_03", kTips},
    {"GLOBAL_HINT_04", kTips}, {"GLOBAL_HINT_05", kTips}, {"GLOBAL_HINT_06", kTips}, {"GLOBAL_HINT_07", kTips},
    {"GLOBAL_HINT_08", kTips}, {"GLOBAL_HINT_09", kTips}, {"GLOBAL_HINT_10", kTips}, {"GLOBAL_HINT_11", kTips},
    {"GLOBAL_HINT_12", kTips}, {"GLOBAL_HINT_13", kTips}, {"GLOBAL_HINT_14", kTips}, {"GLOBAL_HINT_15", kTips},
    {"GLOBAL_HINT_16", kTips}, {"GLOBAL_HINT_17", kTips}, {"GLOBAL_HINT_18", kTips}, {"GLOBAL_HINT_19", kTips},
    {"GLOBAL_HINT_20", kTips}, {"GLOBAL_HINT_21", kTips}, {"GLOBAL_HINT_22", kTips}, {"GLOBAL_HINT_25", kTips},
    {"GLOBAL_TRIVIA_01", kTrivia}, {"GLOBAL_TRIVIA_02", kTrivia}, {"GLOBAL_TRIVIA_03", kTrivia}, {"GLOBAL_TRIVIA_04", kTrivia},
    {"GLOBAL_TRIVIA_05", kTrivia}, {"GLOBAL_TRIVIA_06", kTrivia}, {"GLOBAL_TRIVIA_07", kTrivia}, {"GLOBAL_TRIVIA_08", kTrivia},
    {"GLOBAL_TRIVIA_09", kTrivia}, {"GLOBAL_TRIVIA_10", kTrivia}, {"GLOBAL_TRIVIA_11", kTrivia}, {"GLOBAL_TRIVIA_12", kTrivia},
    {"GLOBAL_TRIVIA_13", kTrivia}, {"GLOBAL_TRIVIA_14", kTrivia}, {"GLOBAL_TRIVIA_15", kTrivia}, {"GLOBAL_TRIVIA_16", kTrivia},
    {"GLOBAL_TRIVIA_17", kTrivia}, {"GLOBAL_TRIVIA_18", kTrivia}, {"GLOBAL_TRIVIA_19", kTrivia}, {"GLOBAL_TRIVIA_20", kTrivia},
    {"GLOBAL_TRIVIA_21", kTrivia}, {"GLOBAL_TRIVIA_22", kTrivia}, {"GLOBAL_TRIVIA_23", kTrivia}, {"GLOBAL_TRIVIA_24", kTrivia},
    {"GLOBAL_TRIVIA_25", kTrivia}, {"GLOBAL_TRIVIA_26", kTrivia}, {"GLOBAL_TRIVIA_27", kTrivia}, {"GLOBAL_TRIVIA_28", kTrivia},
    {"GLOBAL_TRIVIA_29", kTrivia}, {"GLOBAL_TRIVIA_30", kTrivia}, {"GLOBAL_TRIVIA_31", kTrivia}, {"GLOBAL_TRIVIA_32", kTrivia},
    {"GLOBAL_TRIVIA_33", kTrivia}, {"GLOBAL_MPWEAPON_MINE", kMultiplayer}, {"GLOBAL_MPWEAPON_FLOATINGTURRET", kMultiplayer},
    {"GLOBAL_MPWEAPON_BALLOON", kMultiplayer}, {"GLOBAL_MPWEAPON_HEAVYDART", kMultiplayer}, {"GLOBAL_MPWEAPON_TENNISBALL", kMultiplayer},
    {"GLOBAL_MPWEAPON_WRENCH", kMultiplayer},
};

// Holds 0 for no captions, 1 for hints, 2 for biplane story scenes and 3 for multiplayer. It keeps
// its value until the next choice, so it can still be read while the screen stops.
int loadingScreenMode = 0;
// Not reset between screens, so the spinner goes on from the angle it last had.
float sSpinnerAngle = 0.0f;

// The widget roles, in the order the first widgets take them.
zUI* spinningImageBlue = nullptr;
zUI* spinningImageWhite = nullptr;
zUI* tipsTextBoxImage = nullptr;
zUI* controllerImage = nullptr;
zUI* cloudImage[3] = {};
zUI* gradientImageColor = nullptr;
zUI* gradientImageBW[5] = {};
zUI* lightRayImage[12] = {};

// Centre and size as fractions of the screen. Each is meaningful only while its widget's pointer
// is set, which AnchorOf checks.
xFRect spinnerAnchor{}, tipsAnchor{}, controllerAnchor{};

// Null means that the string was not found; the drawing function then leaves that text out.
const char* pszLoadingString = nullptr;
const char* pszRandomHintHeader = nullptr;
const char* pszRandomHintString = nullptr;
const char* pszModeTitle = nullptr;
const char* pszControlsHeader = nullptr;
const char* pszControls[6] = {};

enum Anchor : uint8_t { AnchorSpinner, AnchorTips, AnchorController };
// TextControl0 must stay last: the six control texts are numbered upward from it, and TextOf
// subtracts it to get their index.
enum Text : uint8_t { TextCaption, TextHintHeader, TextHint, TextModeTitle, TextControlsHeader, TextControl0 };

/// One text of the table: the modes that draw it (bit per mode), what and where.
struct TextRow {
    // Tested as modes & (1 << mode): M2 | M3 is 4 + 8 = 12, which matches modes 2 and 3 but not 1.
    uint8_t modes;
    uint8_t text;
    uint8_t anchor;
    // x and y move the text from the anchor point; w and h are the size of its box.
    xFRect offset;
    // When true, the offset and box are fractions of the anchor's size, otherwise fractions of the
    // screen.
    bool relative;
    HorizontalOffsetType anchorH;
    VerticalOffsetType anchorV;
    HorizontalOffsetType textH;
    VerticalOffsetType textV;
    uint32_t colour;      ///< RGBA
    uint32_t colourMode2; ///< in mode 2, when it differs
    // A fraction of the screen's height, turned into whole pixels when the text is drawn.
    float size;
    bool firstFont;
    CustomTextHAlignment hAlign;
    CustomTextVAlignment vAlign;
};

constexpr uint8_t M1 = 1 << 1, M2 = 1 << 2, M3 = 1 << 3;
using enum Scaleform::CustomTextHAlignment;
using enum Scaleform::CustomTextVAlignment;

// A text can have several rows when modes style it differently, as the caption does. The first
// three control texts start inside the controller picture's right edge and run right; the other
// three end inside its left edge.
constexpr TextRow kTexts[] = {
    {M1, TextCaption, AnchorSpinner, {-0.01f, 0, 0.5f, 0.1f}, false, HOffsetLeft, VOffsetCenter, HOffsetRight, VOffsetCenter, 0x007DC3FF, 0x007DC3FF,
     0.0555f, false, CustomText_HAlign_Right, CustomText_VAlign_Center},
    {M1, TextHintHeader, AnchorTips, {-0.05f, 0.22f, 0.6f, 0.1f}, true, HOffsetCenter, VOffsetTop, HOffsetCenter, VOffsetTop, 0xF0B928FF,
     0xF0B928FF, 0.0555f, false, CustomText_HAlign_Center, CustomText_VAlign_Top},
    {M1, TextHint, AnchorTips, {0, 0.1f, 0.9f, 0.5f}, true, HOffsetCenter, VOffsetCenter, HOffsetCenter, VOffsetCenter, 0x5F3723FF, 0x5F3723FF,
     0.05f, true, CustomText_HAlign_Center, CustomText_VAlign_Center},
    {M2 | M3, TextCaption, AnchorSpinner, {-0.01f, 0, 0.5f, 0.1f}, false, HOffsetLeft, VOffsetCenter, HOffsetRight, VOffsetCenter, 0xFFFFFFFF,
     0x007DC3FF, 0.0555f, false, CustomText_HAlign_Right, CustomText_VAlign_Center},
    {M3, TextModeTitle, AnchorController, {0, -0.35f, 0.6f, 0.06f}, false, HOffsetCenter, VOffsetCenter, HOffsetCenter, VOffsetCenter, 0xFFFFFFFF,
     0xFFFFFFFF, 0.0416f, false, CustomText_HAlign_Center, CustomText_VAlign_Top},
    {M2 | M3, TextControlsHeader, AnchorController, {0, -0.28f, 0.6f, 0.1f}, false, HOffsetCenter, VOffsetCenter, HOffsetCenter, VOffsetCenter,
     0xA5A5A5A5, 0x007DC3FF, 0.0625f, false, CustomText_HAlign_Center, CustomText_VAlign_Top},
    {M2 | M3, TextControl0 + 0, AnchorController, {-0.18f, 0.22f, 0.35f, 0.1f}, true, HOffsetRight, VOffsetTop, HOffsetLeft, VOffsetTop,
     0xFFFFFFFF, 0xFFFFFFFF, 0.032f, false, CustomText_HAlign_Left, CustomText_VAlign_Top},
    {M2 | M3, TextControl0 + 1, AnchorController, {-0.18f, 0.35f, 0.35f, 0.1f}, true, HOffsetRight, VOffsetTop, HOffsetLeft, VOffsetTop,
     0xFFFFFFFF, 0xFFFFFFFF, 0.032f, false, CustomText_HAlign_Left, CustomText_VAlign_Top},
    {M2 | M3, TextControl0 + 2, AnchorController, {-0.18f, 0.47f, 0.35f, 0.1f}, true, HOffsetRight, VOffsetTop, HOffsetLeft, VOffsetTop,
     0xFFFFFFFF, 0xFFFFFFFF, 0.032f, false, CustomText_HAlign_Left, CustomText_VAlign_Top},
    {M2 | M3, TextControl0 + 3, AnchorController, {0.19f, 0.23f, 0.35f, 0.1f}, true, HOffsetLeft, VOffsetTop, HOffsetRight, VOffsetTop,
     0xFFFFFFFF, 0xFFFFFFFF, 0.032f, false, CustomText_HAlign_Right, CustomText_VAlign_Top},
    {M2 | M3, TextControl0 + 4, AnchorController, {0.19f, 0.32f, 0.35f, 0.1f}, true, HOffsetLeft, VOffsetTop, HOffsetRight, VOffsetTop,
     0xFFFFFFFF, 0xFFFFFFFF, 0.032f, false, CustomText_HAlign_Right, CustomText_VAlign_Top},
    {M2 | M3, TextControl0 + 5, AnchorController, {0.19f, 0.48f, 0.35f, 0.1f}, true, HOffsetLeft, VOffsetTop, HOffsetRight, VOffsetTop,
     0xFFFFFFFF, 0xFFFFFFFF, 0.032f, false, CustomText_HAlign_Right, CustomText_VAlign_Top},
};

// The order must match the TextControl0 rows, since entry i becomes the text TextControl0 + i.
constexpr const char* kControlKeys[6] = {"MNUI_CONTROLS_BIPLANE_DPADDOWN", "MNUI_CONTROLS_BIPLANE_BUTTONA", "MNUI_CONTROLS_BIPLANE_BUTTONY",
                                         "MNUI_CONTROLS_BIPLANE_BUTTONB", "MNUI_CONTROLS_BIPLANE_BUTTONX", "MNUI_CONTROLS_BIPLANE_LEFTSTICK"};

// A null key is accepted and gives null, so callers can pass on a key that failed its check.
const char* Find(const char* key) {
    unsigned int length = 0;
    return key ? xTextFindString(key, &length) : nullptr;
}

// The default branch relies on text being TextControl0 to TextControl0 + 5, as the table has it.
const char* TextOf(uint8_t text) {
    switch (text) {
    case TextCaption: return pszLoadingString;
    case TextHintHeader: return pszRandomHintHeader;
    case TextHint: return pszRandomHintString;
    case TextModeTitle: return pszModeTitle;
    case TextControlsHeader: return pszControlsHeader;
    default: return pszControls[text - TextControl0];
    }
}

// The anchor of a role; null when the asset gave no widget for it.
const xFRect* AnchorOf(uint8_t anchor) {
    switch (anchor) {
    case AnchorSpinner: return spinningImageBlue ? &spinnerAnchor : nullptr;
    case AnchorTips: return tipsTextBoxImage ? &tipsAnchor : nullptr;
    default: return controllerImage ? &controllerAnchor : nullptr;
    }
}

// The highest byte is red: 0xF0B928FF gives 240, 185, 40 and 255.
xColor ColourOf(uint32_t rgba) {
    return {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
}

// The UI space's width in units: 720 high, as wide as the screen's shape makes it.
float UnitsWide() { return 720.0f * (zUI::aspect_ratio > 0.0f ? zUI::aspect_ratio : 4.0f / 3.0f); }

// A string key stored in the asset: null unless it ends inside the asset's blob.
const char* KeyInBlob(const char* key, const World::EntityHandleBase* handle) {
    // The search for the terminator is limited to the bytes left in the blob, so a key that runs
    // past the end is refused and not read further.
    if (!key || !handle) return nullptr;
    const uint64_t room = World::BlobSpan::Of(handle).From(key);
    return room > 0 && std::memchr(key, '\0', room) ? key : nullptr;
}

// Roles that the asset left empty are null and are passed over here, so callers need not test
// them.
void MakeVisible(zUI* widget) {
    if (widget) widget->DoHandleEvent(nullptr, kEventUIVisible, nullptr);
}

// The mode choice and the drawing both ask here, so without a text renderer the mode is 0 and a
// direct draw call does nothing.
Scaleform::ScaleformModule* TextModule() {
    return Scaleform::scaleformModule && Scaleform::scaleformModule->IsCustomTextRendererAvailable() ? Scaleform::scaleformModule : nullptr;
}

} // namespace

// Multiplayer is tested before the biplane story, so a scene that counts as both gets mode 3.
int zNGLoadingScreenModeFor(bool textsAvailable, unsigned int sceneID) {
    if (!textsAvailable || sceneID == 0) return 0;
    if (zSceneIsMultiplayerLevel(sceneID)) return 3;
    if (zSceneIsBiplaneStoryScene(sceneID)) return 2;
    return 1;
}

// Must run before zNGLoadingScreenShowTexts, which reads the stored mode and takes no scene of its
// own.
int zNGLoadingScreenChooseMode(unsigned int sceneID) {
    loadingScreenMode = zNGLoadingScreenModeFor(TextModule() != nullptr, sceneID);
    return loadingScreenMode;
}

int zNGLoadingScreenMode() { return loadingScreenMode; }

// Turns UI units, with the origin at the centre and y upward, into screen fractions with y
// downward. At 16:9 the space is 1280 wide, so a widget at (320, 180) of size 256 by 144 gives
// {0.75, 0.25, 0.2, 0.2}.
xFRect zNGLoadingScreenAnchor(const zUI* widget) {
    const float u = UnitsWide();
    return {0.5f + widget->GetX() / u, 0.5f - widget->GetY() / 720.0f, widget->GetWidth() / u, widget->GetHeight() / 720.0f};
}

// Adding 0.5 before the cut rounds to the nearest whole pixel: 720 * 0.0555 = 39.96 gives 40, and
// 1080 * 0.0555 = 59.94 gives 60.
float zNGLoadingScreenFontPixels(int screenHeight, float size) { return static_cast<float>(static_cast<unsigned int>(static_cast<float>(screenHeight) * size + 0.5f)); }

// Prepares everything the show step needs. It accepts a count of 0, in which case widgets is not
// read and all roles become null, replacing pointers left from an earlier screen.
void zNGLoadingScreenLayout(zUI** widgets, uint32_t count, const Zozu::LoadingScreen* asset, const World::EntityHandleBase* handle) {
    // The assignments here and below fill slots 0 to 24, so kLoadingScreenRoles must be 25. The
    // slot order is the order in which an asset must list its widgets; only those actually made
    // are counted.
    zUI** roles[kLoadingScreenRoles] = {&spinningImageBlue, &spinningImageWhite, &tipsTextBoxImage, &controllerImage};
    for (int i = 0; i < 3; ++i) roles[4 + i] = &cloudImage[i];
    roles[7] = &gradientImageColor;
    for (int i = 0; i < 5; ++i) roles[8 + i] = &gradientImageBW[i];
    for (int i = 0; i < 12; ++i) roles[13 + i] = &lightRayImage[i];
    // An asset with fewer widgets leaves the last roles empty.
    for (uint32_t i = 0; i < kLoadingScreenRoles; ++i) *roles[i] = i < count ? widgets[i] : nullptr;
    // Anchors are taken once, so a widget that moves later does not take its texts along.
    if (spinningImageBlue) spinnerAnchor = zNGLoadingScreenAnchor(spinningImageBlue);
    if (tipsTextBoxImage) tipsAnchor = zNGLoadingScreenAnchor(tipsTextBoxImage);
    if (controllerImage) controllerAnchor = zNGLoadingScreenAnchor(controllerImage);

    const float u = UnitsWide();
    // On a 1280-unit screen these two go to x = -576 and 576, and the next two to y = -296 and
    // 296. The sides depend on the screen's shape while top and bottom do not.
    if (gradientImageBW[1]) gradientImageBW[1]->SetX(kGradientInset - u / 2.0f);
    if (gradientImageBW[2]) gradientImageBW[2]->SetX(u / 2.0f - kGradientInset);
    if (gradientImageBW[3]) gradientImageBW[3]->SetY(kGradientInset - kHalfHeight);
    if (gradientImageBW[4]) gradientImageBW[4]->SetY(kHalfHeight - kGradientInset);

    // This key comes from the asset and is checked against its blob first; the others are
    // constants of this file.
    pszLoadingString = Find(KeyInBlob(asset->stringLoading.Get(), handle));
    // One draw picks the row, so header and hint belong together. It is made in each mode, even
    // where no hint is drawn.
    const HintRow& row = leveHintTable[xrand_RandomChoice(kLoadingHintRows)];
    pszRandomHintHeader = Find(row.header);
    pszRandomHintString = Find(row.text);
    pszModeTitle = Find(kModeTitleKey);
    pszControlsHeader = Find("MNUI_CONTROLS_BIPLANE_HEADER");
    for (int i = 0; i < 6; ++i) pszControls[i] = Find(kControlKeys[i]);
}

// Draws the captions and then reveals widgets. Mode 0 skips the captions but still shows the blue
// spinner, so a screen without a text renderer has something moving.
void zNGLoadingScreenShowTexts() {
    const int mode = loadingScreenMode;
    if (mode != 0) {
        const char *first = nullptr, *second = nullptr, *third = nullptr;
        // Rows choose between the first two fonts; the third is fetched only because the call
        // returns three.
        xSTGetFontMapping(static_cast<LanguageID>(xSTGetLocalizationEnum() & 0xFFFFu), &first, &second, &third);
        for (const TextRow& row : kTexts) {
            const xFRect* anchor = AnchorOf(row.anchor);
            if (!(row.modes & (1 << mode)) || !anchor) continue;
            // A null string is passed on as it is and dropped by the callee. Only mode 2 reads the
            // second colour, which is why rows that look the same in both modes repeat theirs.
            RenderCustomTextOffsettedFromRect(TextOf(row.text), *anchor, row.offset, row.relative, row.anchorH, row.anchorV, row.textH, row.textV,
                                              ColourOf(mode == 2 ? row.colourMode2 : row.colour), row.size, row.firstFont ? first : second,
                                              row.hAlign, row.vAlign);
        }
    }
    switch (mode) {
    case 0: MakeVisible(spinningImageBlue); break;
    case 1:
        MakeVisible(spinningImageBlue);
        MakeVisible(tipsTextBoxImage);
        for (zUI* cloud : cloudImage) MakeVisible(cloud);
        MakeVisible(gradientImageColor);
        break;
    // Modes 2 and 3 share this layout and differ only in spinner and gradient: white with the
    // first black-and-white gradient for 3, blue with the coloured one for 2.
    default:
        MakeVisible(mode == 3 ? spinningImageWhite : spinningImageBlue);
        MakeVisible(mode == 3 ? gradientImageBW[0] : gradientImageColor);
        MakeVisible(controllerImage);
        for (zUI* cloud : cloudImage) MakeVisible(cloud);
        for (zUI* ray : lightRayImage) MakeVisible(ray);
        break;
    }
}

void zNGLoadingScreenClearTexts() {
    if (Scaleform::scaleformModule) Scaleform::scaleformModule->ClearCustomText();
}

// Turns by one unit of angle per second: a dt of 0.016 lowers the angle by 0.016, and a dt of 2 by
// only 0.5. The role pointers outlive the screen's widgets, so this may be called only while a
// laid-out screen runs; Step sees to that by returning early when idle.
void zNGLoadingScreenTurnSpinners(float dt) {
    sSpinnerAngle -= dt < kSpinnerMaxTurn ? dt : kSpinnerMaxTurn;
    if (spinningImageBlue) spinningImageBlue->SetRotation(sSpinnerAngle);
    if (spinningImageWhite) spinningImageWhite->SetRotation(sSpinnerAngle);
}

void RenderCustomTextOffsettedFromRect(const char* text, const xFRect& anchor, const xFRect& offset, bool relative, HorizontalOffsetType anchorH,
                                       VerticalOffsetType anchorV, HorizontalOffsetType textH, VerticalOffsetType textV, xColor colour, float size,
                                       const char* fontName, Scaleform::CustomTextHAlignment hAlign, Scaleform::CustomTextVAlignment vAlign) {
    Scaleform::ScaleformModule* module = TextModule();
    // Covers strings that were not found as well as a renderer that has gone since the mode was
    // chosen.
    if (!text || !module) return;
    const xFRect r = zNGLoadingScreenTextRect(anchor, offset, relative, anchorH, anchorV, textH, textV);
    Scaleform::CustomTextRendererFontParams params;
    params.fontName = fontName;
    params.fontSize = zNGLoadingScreenFontPixels(Graphics::Display::GetScreenHeight(), size);
    params.fontColorRed = colour.r;
    params.fontColorGreen = colour.g;
    params.fontColorBlue = colour.b;
    params.fontColorAlpha = colour.a;
    params.allowAutoScaleDown = true;
    // The rectangle holds its centre, while SetCustomText takes left, top, right and bottom, hence
    // the half sizes.
    module->SetCustomText(text, r.x - r.w / 2.0f, r.y - r.h / 2.0f, r.x + r.w / 2.0f, r.y + r.h / 2.0f, params, hAlign, vAlign, 0.0f, 0.0f);
}

// Returns the centre and size of a text box. For anchor {0.5, 0.5, 0.4, 0.5} and the relative
// offset {-0.05, 0.22, 0.6, 0.1}, scaling gives {-0.02, 0.11, 0.24, 0.05} and adding the centre
// gives (0.48, 0.61). The anchor's top takes off 0.25 and the text's top adds 0.025, so the result
// is {0.48, 0.385, 0.24, 0.05}.
xFRect zNGLoadingScreenTextRect(const xFRect& anchor, const xFRect& offset, bool relative, HorizontalOffsetType anchorH, VerticalOffsetType anchorV,
                                HorizontalOffsetType textH, VerticalOffsetType textV) {
    xFRect r = offset;
    if (relative) {
        r.x *= anchor.w;
        r.w *= anchor.w;
        r.y *= anchor.h;
        r.h *= anchor.h;
    }
    r.x += anchor.x;
    r.y += anchor.y;
    // Moves the point from the anchor's centre to the named edge; a centre value matches neither
    // test and leaves it there.
    if (anchorH == HOffsetRight) r.x += anchor.w / 2.0f;
    else if (anchorH == HOffsetLeft) r.x -= anchor.w / 2.0f;
    if (anchorV == VOffsetTop) r.y -= anchor.h / 2.0f;
    else if (anchorV == VOffsetBottom) r.y += anchor.h / 2.0f;
    // Pins the named edge of the text box to the point, so the centre moves the opposite way: with
    // HOffsetRight, a box 0.5 wide at 0.84 gets its centre at 0.59 and ends at 0.84. It uses the
    // box's final size, so it must follow the scaling.
    if (textH == HOffsetRight) r.x -= r.w / 2.0f;
    else if (textH == HOffsetLeft) r.x += r.w / 2.0f;
    if (textV == VOffsetTop) r.y += r.h / 2.0f;
    else if (textV == VOffsetBottom) r.y -= r.h / 2.0f;
    return r;
}
