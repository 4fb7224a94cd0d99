// The players' HUD images: the icon over a character's head (a context action's prompt, a player
// or block marker), sized by the camera's distance, and the off-screen locator that points from the
// screen's edge at a character the camera has lost.
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zOverheadIcon.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kNearIcon = 64.0f, kFarIcon = 32.0f;
constexpr float kNearDistance = 5.0f, kFarDistance = 20.0f;
constexpr float kLocatorEdge = 0.8f;
// Short on purpose of the timer: a context icon disappears about a tenth of a second after the
// last request, so it must be requested again for as long as it should show.
constexpr float kContextIconSeconds = 0.1f;
const xVec3 kOverheadOffset{0.0f, 1.25f, 0.0f};

struct OverheadRow {
    const char* image;
    int joint;
};
// By ePlayerName: the old man, the boy, the dog, the bird.
constexpr OverheadRow kOverheadRows[] = {{"Osric_Overhead_Image_reference", 7},
                                         {"Jory_Overhead_Image_reference", 43},
                                         {"Bosk_Overhead_Image_reference", 10},
                                         {"Quib_Overhead_Image_reference", 6}};

void Show(zUIImage* image, bool shown) {
    zEntEvent(nullptr, 0, image, shown ? kUIImageVisibleEvent : kUIImageInvisibleEvent, nullptr, FE_NO);
}

// Falls back from the frame to the model's matrix, and to the origin when the player has neither.
xVec3 PlayerPosition(const zVYRNPlayer* p) {
    if (p->frame) return p->frame->mat.pos;
    return p->ogModel ? xModelMat(p->ogModel)->pos : xVec3{0.0f, 0.0f, 0.0f};
}

} // namespace

// The size falls linearly between the two distances and meets both fixed sizes without a jump: 5
// gives 64, 12.5 gives 48, 20 gives 32.
float zVYRNPlayerOverheadIconSize(float distance) {
    if (distance < kNearDistance) return kNearIcon;
    if (distance > kFarDistance) return kFarIcon;
    return kFarIcon + (kNearIcon - kFarIcon) * (1.0f - (distance - kNearDistance) / (kFarDistance - kNearDistance));
}

// Slides the point along its line through the centre until the larger coordinate reaches the edge.
// (2, 1) becomes (0.8, 0.4), and (0.5, -2) becomes (-0.8 on y, -0.2 on x).
void zVYRNPlayerLocatorPoint(float sx, float sy, float& x, float& y) {
    // The strict comparison guarantees that sy is not zero in this branch, so the division is
    // defined; equal coordinates go to the other one.
    if (std::fabs(sx) < std::fabs(sy)) {
        y = sy > 0.0f ? kLocatorEdge : -kLocatorEdge;
        x = y * sx / sy;
    } else {
        x = sx > 0.0f ? kLocatorEdge : -kLocatorEdge;
        // A point straight ahead on the centre line has no slope: the arrow sits on the axis.
        y = sx != 0.0f ? x * sy / sx : 0.0f;
    }
}

void zVYRNPlayer::AttachUIImages() {
    globals.players.ForEach([](zPlayer* player) {
        auto* p = static_cast<zVYRNPlayer*>(player);
        // The name indexes the table, so players outside its four rows are skipped.
        if (p->eName < PLAYER_OSRIC || p->eName > PLAYER_QUIB) return;
        const OverheadRow& row = kOverheadRows[p->eName];
        p->overheadImage.uiImage = zUIImageFind(row.image);
        if (p->overheadImage.uiImage) p->overheadImage.uiImage->AttachTo3D(p, row.joint, &kOverheadOffset);
        p->overheadImage.curTextureRefHash = 0;
    });
}

void zVYRNPlayer::SetupOffScreenImage() {
    const char* arrow = "Locator_Osric_Arrow_Image_reference";
    const char* face = "Locator_Osric_Face_Image_reference";
    if (eName == PLAYER_QUIB) {
        // Null images make UpdateOffScreenImage return at once, so this character has no locator.
        offScreenArrow = offScreenFace = nullptr;
        return;
    }
    if (eName == PLAYER_JORY) {
        arrow = "Locator_Jory_Arrow_Image_reference";
        face = "Locator_Jory_Face_Image_reference";
    } else if (eName == PLAYER_BOSK) {
        arrow = "Locator_Bosk_Arrow_Image_reference";
        face = "Locator_Bosk_Face_Image_reference";
    }
    offScreenArrow = zUIImageFind(arrow);
    offScreenFace = zUIImageFind(face);
}

void zVYRNPlayer::SetOverheadImageTexture(uint32_t hash, float time) {
    zUIImage* image = overheadImage.uiImage;
    if (!image) return;
    overheadImage.curTextureRefHash = hash;
    // A hash of 0 leaves the current texture in place, yet the display time still restarts.
    if (hash != 0) {
        // A full cache has no room for a new name: the image shows no texture.
        const OverheadIcon::Entry* entry = OverheadIcon::Add(hash);
        image->SetTexture(entry ? entry->texture : nullptr);
    }
    overheadImage.displayTimer = time;
    // A zero step sets the size for the current camera distance without using up display time.
    UpdateOverheadImage(0.0f);
    Show(image, true);
}

// Several actions share one of two textures; an action not listed leaves the icon and its timer
// alone.
void zVYRNPlayer::SetOverheadImageTexture(int contextAction) {
    switch (contextAction) {
    case 5: case 27: case 29: SetOverheadImageTexture(0xA1A13744u, kContextIconSeconds); break;
    case 7: case 10: case 21: case 26: case 28: case 31: SetOverheadImageTexture(0xC708FDD3u, kContextIconSeconds); break;
    default: break;
    }
}

void zVYRNPlayer::UpdateOverheadImage(float dt) {
    zUIImage* image = overheadImage.uiImage;
    if (!image || overheadImage.displayTimer <= 0.0f) return;
    if (const zCam* camera = zViewportGetCamera(viewportIndex)) {
        const xVec3 eye = camera->zCamGetMatrix()->pos;
        const xVec3 at = PlayerPosition(this);
        // Only the horizontal distance counts, so a camera high above the player does not shrink
        // the icon.
        const float size = zVYRNPlayerOverheadIconSize(std::hypot(at.x - eye.x, at.z - eye.z));
        image->SetWidth(size);
        image->SetHeight(size);
    }
    overheadImage.displayTimer -= dt;
    // An icon also ends early when the AI takes over the player, whatever time is left.
    if (overheadImage.displayTimer <= 0.0f || AIDriven()) {
        overheadImage.displayTimer = 0.0f;
        Show(image, false);
    }
}

void zVYRNPlayer::UpdateOffScreenImage(float) {
    if (!offScreenArrow || !offScreenFace) return;
    if (controlOff != 0 || switchLock) {
        Show(offScreenArrow, false);
        Show(offScreenFace, false);
        return;
    }
    xVec3 p = PlayerPosition(this);
    // Aims at the middle of the body instead of the position at its base.
    p.y += 0.5f * GetCapsuleHeight();
    xVec2 screen{0.0f, 0.0f};
    // A true result means the point is in view, so no locator is needed; otherwise the screen
    // coordinates supply the direction to the edge.
    if (zViewportWorldToScreen(0, p, screen)) {
        Show(offScreenArrow, false);
        Show(offScreenFace, false);
        return;
    }
    float x = 0.0f, y = 0.0f;
    zVYRNPlayerLocatorPoint(screen.x, screen.y, x, y);
    const Graphics::Viewport* ui = zViewportGetUIViewport(0);
    const float w = ui ? static_cast<float>(ui->rect.w) : 0.0f;
    const float h = ui ? static_cast<float>(ui->rect.h) : 0.0f;
    for (zUIImage* image : {offScreenArrow, offScreenFace}) {
        // Scales by half the viewport: with a width of 1280, x = 0.8 gives 512. Without a viewport
        // both sizes are 0 and so are the coordinates.
        image->SetX(x * w / 2.0f);
        image->SetY(y * h / 2.0f);
    }
    // The quarter turn makes the rotation zero for a locator at x = 0, y = -0.8, and pi / 2 at x =
    // 0.8, y = 0. Only the arrow turns; the face stays upright.
    offScreenArrow->SetRotation(std::atan2(y, x) + std::numbers::pi_v<float> / 2.0f);
    Show(offScreenArrow, true);
    Show(offScreenFace, true);
}
