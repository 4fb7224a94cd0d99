#pragma once
// A slide slope laid down +z from the origin: one box trigger 40 wide and 200 long around it, a
// straight curve 100 long as both the slope's line and the AI's, a slide speed of 8.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Source/Engine/World/CurveEntity.h"

/// A box trigger whose frame places the unit box.
struct SlopeBoxTrigger : xEnt {
    SlopeBoxTrigger(const xVec3& centre, const xVec3& size) {
        baseFlags |= kBaseEnabled;
        subType = kPlayerTriggerBox;
        place.mat.right = {size.x, 0, 0};
        place.mat.up = {0, size.y, 0};
        place.mat.at = {0, 0, size.z};
        place.mat.pos = centre;
        frame = &place;
    }
    ~SlopeBoxTrigger() override { frame = nullptr; }
    xEntFrame place{};
};

/// A straight curve from `from` along `along` (its length).
struct SlopeLine {
    explicit SlopeLine(const xVec3& from, const xVec3& along) {
        // P(u) = 0.5 (c0 + c1 u): c0 twice the start, c1 twice the run.
        coefficients[0] = {2 * from.x, 2 * from.y, 2 * from.z};
        coefficients[1] = {2 * along.x, 2 * along.y, 2 * along.z};
        coefficients[2] = coefficients[3] = {0, 0, 0};
        length = along.length();
        curve.spline.coefficients = coefficients;
        curve.spline.segmentLengths = &length;
        curve.spline.numSegments = 1;
    }
    Math::Vector3 coefficients[4];
    float length;
    World::CurveEntity curve;
};

/// The slope object as its scene set-up leaves it, on the stand-in trigger and curve.
struct TestSlope {
    static constexpr float kSlideSpeed = 8.0f;
    TestSlope() {
        record.base.baseFlags = 1;
        record.triggers.count = 1;
        record.SlideSpeed = kSlideSpeed;
        record.Alive = 1;
        slope.Init(&record);
        slope.Setup(); // a trigger table of one entry; the id names no loaded trigger
        slope.triggers[0] = &box;
        slope.SlopeCurve = slope.AICurve = &line.curve;
    }
    Zozu::zSlopeAsset record{};
    SlopeBoxTrigger box{{0, 0, 50}, {40, 40, 200}};
    SlopeLine line{{0, 0, 0}, {0, 0, 100}};
    zSlope slope;
};
