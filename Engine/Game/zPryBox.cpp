/*
 * Holds the box and icon logic for devices a character uses from inside a placed volume. PlaceBox
 * turns the record's matrix into a frame and notes whether it can be inverted; InBox relies on
 * that note. PlaceIcon reads the frame's position, so it must follow PlaceBox. OfferActivity asks
 * the device's own CanStart and sets the icon switch to match.
 */
#include "Engine/Game/zPryBox.h"

#include "Engine/Core/Wii/iMath3.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/InteractionVyrnWithIcons.h"
#include "Platform/Console/OS/OS.h"

#include <cmath>

namespace {

constexpr float kPryIconRise = 2.5f;
constexpr float kPryIconScale = 1.5f;
constexpr float kPryIconOuterRadius = 10.0f;
constexpr float kPryIconInnerRadius = 2.0f;

float PryBoxDot(const xVec3& a, const xVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

xVec3 zPryBox::PlayerPlace(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

void zPryBox::PlaceBox(const BE<float> (&field)[3][4], const char* kind) {
    auto column = [&field](int c) { return xVec3{field[0][c].Get(), field[1][c].Get(), field[2][c].Get()}; };
    frame.mat.right = column(0);
    frame.mat.up = column(1);
    frame.mat.at = column(2);
    frame.mat.pos = column(3);
    // Taking a point into the box's frame divides by each edge's squared length.
    boxUsable = true;
    for (const xVec3* edge : {&frame.mat.right, &frame.mat.up, &frame.mat.at}) {
        // The negated comparison also catches NaN, for which `length2 > 0` is false; the finite
        // test catches an overflow to infinity.
        const float length2 = PryBoxDot(*edge, *edge);
        if (!(length2 > 0.0f) || !std::isfinite(length2)) boxUsable = false;
    }
    if (!boxUsable) OSReport("%s 0x%016llX: its box has an edge of no length; it offers nothing\n", kind, static_cast<unsigned long long>(id));
}

bool zPryBox::InBox(const xVec3& point) const {
    if (!boxUsable) return false;
    const xVec3 d = xVec3Difference(point, frame.mat.pos);
    // Each division gives the offset as a fraction of that edge, measured from the centre. With a
    // right edge 4 long, a point 1 along it gives 4 / 16 = 0.25, inside; a point 2 along gives 8 /
    // 16 = 0.5, on the surface.
    const xVec3 local{PryBoxDot(d, frame.mat.right) / PryBoxDot(frame.mat.right, frame.mat.right),
                      PryBoxDot(d, frame.mat.up) / PryBoxDot(frame.mat.up, frame.mat.up),
                      PryBoxDot(d, frame.mat.at) / PryBoxDot(frame.mat.at, frame.mat.at)};
    const xBox unit{.upper = {0.5f, 0.5f, 0.5f}, .lower = {-0.5f, -0.5f, -0.5f}};
    xIsect isect{};
    iBoxIsectVec(&unit, &local, &isect);
    return isect.penned <= 0.0f;
}

void zPryBox::PlaceIcon(const char* picture, const Zozu::InteractionVyrnWithIcons& record) {
    zInteractionVYRNWithIcons::SetupIcons();
    // The record's offset is added along the world's axes, so turning the box does not turn it.
    const xVec3 at{frame.mat.pos.x + record.IconOffset[0].Get(), frame.mat.pos.y + record.IconOffset[1].Get() + kPryIconRise,
                   frame.mat.pos.z + record.IconOffset[2].Get()};
    icon.Setup(xStrHash(picture), &at, kPryIconScale, kPryIconOuterRadius, kPryIconInnerRadius);
}

zVyrnContextAction* zPryBox::OfferActivity(zPlayer* p, uint8_t contextID, uint8_t shakePrompt) {
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    if (CanStart(p)) {
        // The icon hides as soon as the player may start, even if the manager then has no free
        // offer and returns null.
        iconEnabled = false;
        return context.OfferActivity(p, contextID, this);
    }
    if (!starting) {
        iconEnabled = true;
        return nullptr;
    }
    const xAnimState* state = p->CurrentAnimState();
    if (state && (state->UserFlags & kShakePromptFlag)) context.DisplayContextActionText(shakePrompt, p);
    return nullptr;
}
