#pragma once
// What one evaluation of a widget's motion gives: offsets, scales and a turn relative to the pose
// captured when the motion started, and the colour, brightness and visibility that replace the
// widget's.

#include "Engine/Core/x/xColor.h"

#include <cstdint>

/// Type index of motion records.
constexpr uint32_t kUIMotionTypeIndex = 199;

/// The widget signals of a motion's end and loop.
constexpr unsigned int kEventUIMotionFinished = 0xF323C568;
constexpr unsigned int kEventUIMotionInFinished = 0xE8EC4E51;
constexpr unsigned int kEventUIMotionOutFinished = 0x30EDA992;
constexpr unsigned int kEventUIMotionLoop = 0x34B182AE;

struct zUIMotionFrame {
    float offsetX, offsetY;        ///< added to the start position
    float scaleX, scaleY;          ///< multiply the start scale
    float textScaleX, textScaleY;  ///< no widget applies them
    float rotation;                ///< degrees, added to the start rotation
    float offsetU, offsetV;        ///< texture scroll, for images
    xColor color;
    uint8_t brightness;
    bool visible;
};
