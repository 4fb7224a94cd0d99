/*
 * Lays out a motion record as an 8-byte head and a 56-byte area that several layouts share. The
 * accessors reinterpret that area without looking at `type`, so a caller must test `type` before
 * picking one. The asserts at the end pin the layouts to the stored bytes.
 */
#pragma once
// The 64-byte motion record inside the records of moving entities: a common head, then the member
// of the motion type that byte 0 selects.

#include "Engine/Schema/RecordMembers.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

// These values are stored in records, so they can't be renumbered. Only the first three have a
// layout and an accessor here.
enum xEntMotionType : uint8_t { kMotionSpl = 0, kMotionMP = 1, kMotionMech = 2, kMotionCB = 3, kMotionTeet = 4, kMotionFM = 5 };

struct xEntMotionSplineAsset {
    uid StartingCurve;
    BE<float> Speed; ///< units per second along the curve
    BE<float> lean_modifier;
};

struct xEntMotionMPAsset {
    uid StartingMovePoint;
    BE<uint32_t> flags; ///< kMotionMPStopAtPoints
    BE<float> Speed;
};
constexpr uint32_t kMotionMPStopAtPoints = 0x1;

// The largest layout: it fills all 56 bytes of `member`, so one more field would run past the
// 64-byte record.
struct xEntMotionMechAsset {
    uint8_t MechType;
    uint8_t flags; ///< kMechReturns, kMechStopsAtEnds
    uint8_t SlideAxis;
    uint8_t RotationAxis;
    uint8_t ScaleAxis;
    // Rounds the five bytes above up to 8, where the floats begin.
    uint8_t pad[3];
    BE<float> SlideDistance;
    BE<float> SlideDuration;
    BE<float> SlideAccelTime;
    BE<float> SlideDecelTime;
    BE<float> RotationDistance; ///< degrees
    BE<float> RotationDuration;
    BE<float> RotationAccelTime;
    BE<float> RotationDecelTime;
    BE<float> ReturnDelay;
    BE<float> EndCycleDelay;
    BE<float> ScaleAmount;
    BE<float> ScaleDuration;
};
// Bits of `flags` that can be combined: 0x3 sets both.
constexpr uint8_t kMechReturns = 0x1;
constexpr uint8_t kMechStopsAtEnds = 0x2;

struct xEntMotionAsset {
    uint8_t type;
    uint8_t use_banking; ///< 2: bank on the Bezier legs of move-point travel
    BE<uint16_t> MotionFlags;
    uint8_t pad[4];
    // Starts at byte 8, so the mechanism's `SlideDistance`, at 8 in its own layout, lies at byte
    // 16 of the record.
    uint8_t member[56];

    // The accessors return views into the record, not copies: a write through one changes the
    // record itself.
    xEntMotionSplineAsset* Spl() { return reinterpret_cast<xEntMotionSplineAsset*>(member); }
    xEntMotionMPAsset* MP() { return reinterpret_cast<xEntMotionMPAsset*>(member); }
    xEntMotionMechAsset* Mech() { return reinterpret_cast<xEntMotionMechAsset*>(member); }
};
static_assert(sizeof(xEntMotionAsset) == 64 && offsetof(xEntMotionAsset, MotionFlags) == 2 && offsetof(xEntMotionAsset, member) == 8);
static_assert(sizeof(xEntMotionSplineAsset) == 16 && offsetof(xEntMotionSplineAsset, Speed) == 8);
static_assert(sizeof(xEntMotionMPAsset) == 16 && offsetof(xEntMotionMPAsset, flags) == 8 && offsetof(xEntMotionMPAsset, Speed) == 12);
static_assert(sizeof(xEntMotionMechAsset) == 56 && offsetof(xEntMotionMechAsset, SlideDistance) == 8 &&
              offsetof(xEntMotionMechAsset, RotationDistance) == 24 && offsetof(xEntMotionMechAsset, ScaleDuration) == 52);

} // namespace Zozu
