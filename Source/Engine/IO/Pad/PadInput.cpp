/*
 * Puts a controller snapshot back to its rest values in nested steps: the full reset also runs the
 * tilt and pointer reset, which in turn clears the MotionPlus part of both tilt entries.
 */
#include "Source/Engine/IO/Pad/PadInput.h"

namespace IO {

void PadInput::Reset() {
    // This drops the present bit too, so a caller that still counts the pad as connected must set
    // it again afterwards.
    flags = 0;
    changed = 0;
    for (PadStick& s : stick) {
        s.off = Math::vec2Zero;
        s.dir = Math::vec2OneX;
        s.mag = 0.0f;
        s.ang = 0.0f;
    }
    for (float& p : pressure) p = 0.0f;
    ResetTiltAndIR();
}

void PadTilt::ClearMotionPlus() {
    wmp_connected = false;
    wmp_pitchVel = wmp_yawVel = wmp_rollVel = 0.0f;
    wmp_pitchAngle = wmp_yawAngle = wmp_rollAngle = 0.0f;
    wmp_orientation.v[0] = Math::vec4OneX;
    wmp_orientation.v[1] = Math::vec4OneY;
    wmp_orientation.v[2] = Math::vec4OneZ;
    wmp_calibration = -1.0f;
}

void PadInput::ResetTiltAndIR() {
    for (PadTilt& t : tilt) {
        t.acc = Math::Vector(0.0f, 0.0f, 0.0f);
        t.lastAcc = t.acc;
        t.pitchAngle = t.rollAngle = 0.0f;
        t.swing2D = Math::vec2Zero;
        t.swing3D = Math::vec3Zero;
        t.shakeSpeed = Math::vec3Zero;
        t.swing2Stability = t.swing3Stability = 0;
        // A zero length is enough to empty the record; the old entries stay in the array.
        t.accRecordLength = 0;
        t.swingRecognition = SwingRecognition{};
        t.ClearMotionPlus();
    }
    irPointer.x = irPointer.y = 0.0f;
    irPointer.distanceFromBar = -1.0f;
    irPointer.status = PadIRData::INVALID;
}

} // namespace IO
