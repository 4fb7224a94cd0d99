#pragma once
// The loading screen's cast and captions: the mode chosen for the scene being loaded, the fixed
// roles of its first 25 widgets, the anchors the texts are placed by, the caption, the random hint
// or the biplane controls drawn as UI-movie custom texts, and the turning spinner.

#include "Engine/Core/x/xColor.h"
#include "Engine/Schema/LoadingScreen.h"
#include "Source/Engine/Scaleform/CustomTextRenderer.h"

#include <cstdint>

class zUI;

/// A rectangle as fractions of the screen: x to the right from the left edge, y down from the top,
/// centred at (x, y).
struct xFRect {
    float x, y, w, h;
};

/// Which edge of the anchor (as anchorH) or of the text box (as textH) is meant: 0 right, 1 left, 2 centre.
enum HorizontalOffsetType : int { HOffsetRight = 0, HOffsetLeft = 1, HOffsetCenter = 2 };
/// Likewise vertically: 0 top, 1 bottom, 2 centre.
enum VerticalOffsetType : int { VOffsetTop = 0, VOffsetBottom = 1, VOffsetCenter = 2 };

/// Rows of the hint table.
constexpr uint32_t kLoadingHintRows = 71;
/// Widgets with a fixed role, first in every widget-form asset.
constexpr uint32_t kLoadingScreenRoles = 25;

/// Chooses and keeps the mode: 0 no texts, 1 caption and hint, 2 biplane story, 3 multiplayer.
int zNGLoadingScreenChooseMode(unsigned int sceneID);
/// The mode of a scene, given whether custom texts can be drawn.
int zNGLoadingScreenModeFor(bool textsAvailable, unsigned int sceneID);
int zNGLoadingScreenMode();
/// Gives the roles, places the edge gradients and looks the texts up (the caption key is checked
/// against the asset's blob).
void zNGLoadingScreenLayout(::zUI** widgets, uint32_t count, const Zozu::LoadingScreen* asset, const World::EntityHandleBase* handle);
/// Draws the mode's texts and makes its decorative widgets visible.
void zNGLoadingScreenShowTexts();
/// Takes the texts off the screen.
void zNGLoadingScreenClearTexts();
/// Turns both spinners by the step's time, at most half a radian.
void zNGLoadingScreenTurnSpinners(float dt);
/// The anchor rectangle of a widget's current place and size.
xFRect zNGLoadingScreenAnchor(const ::zUI* widget);
/// The font size in pixels of a size given as a share of the screen's height.
float zNGLoadingScreenFontPixels(int screenHeight, float size);
/// The box of a text placed relative to an anchor (centre and size, fractions of the screen).
xFRect zNGLoadingScreenTextRect(const xFRect& anchor, const xFRect& offset, bool relative, HorizontalOffsetType anchorH, VerticalOffsetType anchorV,
                                HorizontalOffsetType textH, VerticalOffsetType textV);
/// Sends one custom text placed relative to an anchor; nothing when the text is null.
void RenderCustomTextOffsettedFromRect(const char* text, const xFRect& anchor, const xFRect& offset, bool relative, HorizontalOffsetType anchorH,
                                       VerticalOffsetType anchorV, HorizontalOffsetType textH, VerticalOffsetType textV, xColor colour, float size,
                                       const char* fontName, Scaleform::CustomTextHAlignment hAlign, Scaleform::CustomTextVAlignment vAlign);
