#pragma once
// The depth of field of the frame: one record for every viewport, written by the game's cameras.

namespace Graphics {

struct DoFEffectSettings {
    bool enabled = false;
    float blurAmt = 0.0f;
    float nearPlaneStart = 0.0f, nearPlaneEnd = 0.0f;
    float farPlaneStart = 0.0f, farPlaneEnd = 0.0f;
};

extern DoFEffectSettings GlobalDoFSettings;

} // namespace Graphics
