#include "Source/Engine/IO/Pad/PadInput.h"

namespace IO {

void PadInput::Reset() {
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

void PadInput::ResetTiltAndIR() {
    for (PadTilt& t : tilt) {
        t.acc = Math::Vector(0.0f, 0.0f, 0.0f);
        t.lastAcc = t.acc;
        t.pitchAngle = t.rollAngle = 0.0f;
        t.swing2D = Math::vec2Zero;
        t.swing3D = Math::vec3Zero;
        t.shakeSpeed = Math::vec3Zero;
        t.swing2Stability = t.swing3Stability = 0;
        t.accRecordLength = 0;
        t.swingRecognition = SwingRecognition{};
        t.wmp_connected = false;
        t.wmp_pitchVel = t.wmp_yawVel = t.wmp_rollVel = 0.0f;
        t.wmp_pitchAngle = t.wmp_yawAngle = t.wmp_rollAngle = 0.0f;
        t.wmp_orientation.v[0] = Math::vec4OneX;
        t.wmp_orientation.v[1] = Math::vec4OneY;
        t.wmp_orientation.v[2] = Math::vec4OneZ;
        t.wmp_calibration = -1.0f;
    }
    irPointer.x = irPointer.y = 0.0f;
    irPointer.distanceFromBar = -1.0f;
    irPointer.status = PadIRData::INVALID;
}

} // namespace IO
