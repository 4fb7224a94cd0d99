// A widget's motion: every evaluation rebuilds one frame from all commands at the motion time and
// applies it relative to the pose captured when the motion started; no per-command state is kept,
// so any time can be evaluated directly.
#include "Engine/Game/zUIMotion.h"

#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/UIWidget.h"

#include <cmath>
#include <numbers>

namespace {

using Command = Zozu::UIMotionCommandAsset;

// Health is counted against the game's maximum hit points.
constexpr float kMaxHitPoints = 6.0f;
constexpr float kMotionDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

enum ParameterType : unsigned short {
    ParameterClock = 0,
    ParameterTimer = 1,
    ParameterPlayerObject = 2,
    ParameterPlayer1 = 3,
    ParameterPlayer2 = 4,
    ParameterCounter = 6,
    ParameterDashPlayer1 = 7,
    ParameterDashPlayer4 = 10,
};

// Truncated towards zero and kept in 8 bits; a value past any byte's reach gives 0.
uint8_t Byte(float value) { return value > -2147483648.0f && value < 2147483648.0f ? static_cast<uint8_t>(static_cast<int64_t>(value)) : 0; }

// 3 hit points of 6 in a motion of 2 seconds give time 1, so the motion acts as a gauge; no player
// gives 0.
float PlayerHitPointsTime(float totalTime, zPlayer* player) { return player ? totalTime * player->GetCurrentHitPoints() / kMaxHitPoints : 0.0f; }

zPlayer* PlayerInSlot(int slot) { return slot < globals.players.numPlayers ? globals.players.playerArray[slot] : nullptr; }

zPlayer* PlayerWithId(uint64_t id) {
    zPlayer* found = nullptr;
    globals.players.ForEach([&](zPlayer* p) {
        if (!found && p->id == id) found = p;
    });
    return found;
}

float DashAmount(zPlayer* player) {
    zPlayerAction* dash = player ? player->actionManager.GetAction(zCommonActionID::Dash) : nullptr;
    // The id is checked before the cast. dashAmount serves as the motion time itself and is not
    // scaled by the total, unlike hit points.
    return dash && dash->GetID() == zCommonActionID::Dash ? static_cast<zCommonPlayerDash*>(dash)->dashAmount : 0.0f;
}

// A rotation about a centre offset from the widget's origin moves the origin round that centre.
void TurnAboutCentre(zUIMotionFrame& frame, float cx, float cy) {
    float r = frame.rotation;
    if (r == 0.0f || (cx == 0.0f && cy == 0.0f)) return;
    // Whole turns are dropped and negative angles made positive: 450 becomes 90, and -450 becomes
    // -450 + 360 + 360 = 270. With centre (10, 0), a rotation of 90 then moves the origin by (-10,
    // 10).
    const float whole = std::trunc(std::trunc(r) / 360.0f);
    if (r > 0.0f) r -= 360.0f * whole;
    else r = r + 360.0f - 360.0f * whole;
    const float a = (360.0f - r) * kMotionDegreesToRadians;
    frame.offsetX += cx * std::cos(a) + cy * std::sin(a) - cx;
    frame.offsetY += -cx * std::sin(a) + cy * std::cos(a) - cy;
}

} // namespace

// The unnamed first argument is ignored in favour of motionTime. Speed ramps up over accel, holds
// at v and ramps down over decel. For dist 100 from time 0 to 10 with ramps of 2, cruise is 8 and
// v is 12.5, which gives 12.5 at t = 2, 87.5 at t = 8 and 100 at the end.
float zUI::CalcAcceleratedDistance(float, float dist, float start, float end, float accel, float decel) const {
    const float t = motionTime;
    const float duration = end - start, elapsed = t - start;
    const float cruise = duration - (accel + decel) / 2.0f;
    // A command too short for its ramps has no speed profile: it covers its whole distance at once.
    if (!(cruise > 0.0f)) return dist;
    const float v = dist / cruise;
    // A zero accel makes this test false from start onwards, and a zero decel lets the next test
    // cover the rest, so neither division sees a zero ramp.
    if (t < start + accel) return 0.5f * v * elapsed * elapsed / accel;
    if (t <= end - decel) return v * (elapsed - accel / 2.0f);
    if (t <= end) {
        const float r = duration - elapsed;
        return dist - 0.5f * v * r * r / decel;
    }
    return dist;
}

float zUI::GetParameterizedMotionTime(float totalTime, unsigned short parameterType, uint64_t parameterWidget) {
    switch (parameterType) {
    case ParameterTimer: {
        xBase* object = zSceneFindObject(parameterWidget);
        if (!object || object->typeID != kTimerTypeIndex) return 0.0f;
        const auto* timer = static_cast<const xTimer*>(object);
        const float set = timer->tasset ? timer->tasset->Value.Get() : 0.0f;
        // A timer set to 10 with 4 seconds left puts a motion of 2 seconds at 2 * 6 / 10 = 1.2.
        return set != 0.0f ? totalTime * (set - timer->secondsLeft) / set : 0.0f;
    }
    case ParameterPlayerObject: return PlayerHitPointsTime(totalTime, PlayerWithId(parameterWidget));
    case ParameterPlayer1: return PlayerHitPointsTime(totalTime, PlayerInSlot(0));
    case ParameterPlayer2: return PlayerHitPointsTime(totalTime, PlayerInSlot(1));
    case ParameterCounter: {
        xBase* object = zSceneFindObject(parameterWidget);
        return object && object->typeID == kCounterTypeIndex ? static_cast<float>(static_cast<const xCounter*>(object)->count) : 0.0f;
    }
    default:
        if (parameterType >= ParameterDashPlayer1 && parameterType <= ParameterDashPlayer4) return DashAmount(PlayerInSlot(parameterType - ParameterDashPlayer1));
        return 0.0f;
    }
}

void zUI::DoApplyMotionFrame(const zUIMotionFrame* frame) {
    // Built from startMovement, not from current, so applying the same frame twice gives the same
    // pose. Offsets add and scales multiply: a start scale of 2 with a frame scale of 1.5 gives 3.
    // Colour and brightness replace the old values.
    current.position.data.x = startMovement.position.data.x + frame->offsetX;
    current.position.data.y = startMovement.position.data.y + frame->offsetY;
    current.scale.data.x = startMovement.scale.data.x * frame->scaleX;
    current.scale.data.y = startMovement.scale.data.y * frame->scaleY;
    current.rotation.data.z = startMovement.rotation.data.z + frame->rotation * kMotionDegreesToRadians;
    current.color = frame->color;
    current.brightness = frame->brightness;
    if (frame->visible) Visible();
    else Invisible();
    TracePose();
}

namespace zUIMotionEval {

// Adds one command's share at motion time t to the frame.
void Apply(const zUI& widget, const Command& c, float t, zUIMotionFrame& frame) {
    const float start = c.startTime.Get(), end = c.endTime.Get();
    // From the end on, the record's own end value is used without interpolation. When start equals
    // end, this also keeps AbsoluteScale from dividing by zero.
    const bool atEnd = t >= end;
    const auto D = [&](float x) { return widget.CalcAcceleratedDistance(t, x, start, end, c.accelTime.Get(), c.decelTime.Get()); };
    switch (c.type.Get()) {
    case Command::Move: {
        const auto& d = c.As<Command::MoveData>();
        frame.offsetX += atEnd ? d.distX.Get() : D(d.distX.Get());
        frame.offsetY += atEnd ? d.distY.Get() : D(d.distY.Get());
        break;
    }
    case Command::Scale: {
        const auto& d = c.As<Command::ScaleData>();
        const float sx = atEnd ? d.amountX.Get() : 1.0f + D(d.amountX.Get() - 1.0f);
        const float sy = atEnd ? d.amountY.Get() : 1.0f + D(d.amountY.Get() - 1.0f);
        const float cx = d.centerOffsetX.Get(), cy = d.centerOffsetY.Get();
        // Scaling about a centre off the origin has to shift the origin: scale 2 with a centre at
        // 10 adds -10, which leaves the centre where it was.
        if (d.centerPivot == 0 && (cx != 0.0f || cy != 0.0f)) {
            frame.offsetX += (1.0f - sx) * cx;
            frame.offsetY += (1.0f - sy) * cy;
        }
        // Scale is set rather than added, so of several running scale commands the last in the
        // record wins, while moves and rotations sum.
        frame.scaleX = sx;
        frame.scaleY = sy;
        break;
    }
    case Command::Rotate: {
        const auto& d = c.As<Command::RotateData>();
        frame.rotation += atEnd ? d.rotation.Get() : D(d.rotation.Get());
        TurnAboutCentre(frame, d.centerOffsetX.Get(), d.centerOffsetY.Get());
        break;
    }
    case Command::Opacity: {
        const auto& d = c.As<Command::OpacityData>();
        // The difference is signed, so fading down works: halfway from 200 to 100 is 200 - 50 =
        // 150.
        frame.color.a = atEnd ? d.endOpacity : Byte(d.startOpacity + D(static_cast<float>(d.endOpacity - d.startOpacity)));
        break;
    }
    case Command::AbsoluteScale: {
        const auto& d = c.As<Command::AbsoluteScaleData>();
        float x = d.endX.Get(), y = d.endY.Get();
        if (!atEnd) {
            const float f = (t - start) / (end - start);
            x = d.startX.Get() + f * (d.endX.Get() - d.startX.Get());
            y = d.startY.Get() + f * (d.endY.Get() - d.startY.Get());
        }
        if (d.textScale) {
            frame.textScaleX = x;
            frame.textScaleY = y;
        } else {
            frame.scaleX = x;
            frame.scaleY = y;
        }
        break;
    }
    case Command::Brightness: {
        const auto& d = c.As<Command::BrightnessData>();
        frame.brightness = atEnd ? d.endBrightness : Byte(d.startBrightness + D(static_cast<float>(d.endBrightness - d.startBrightness)));
        break;
    }
    case Command::Color: {
        const auto& d = c.As<Command::ColorData>();
        const auto channel = [&](uint8_t from, uint8_t to) { return atEnd ? to : Byte(from + D(static_cast<float>(to - from))); };
        frame.color.r = channel(d.startRed, d.endRed);
        frame.color.g = channel(d.startGreen, d.endGreen);
        frame.color.b = channel(d.startBlue, d.endBlue);
        break;
    }
    case Command::UVScroll: {
        const auto& d = c.As<Command::UVScrollData>();
        frame.offsetU = atEnd ? d.amountU.Get() : D(d.amountU.Get());
        frame.offsetV = atEnd ? d.amountV.Get() : D(d.amountV.Get());
        break;
    }
    case Command::Visibility: frame.visible = c.As<Command::VisibilityData>().makeVisible != 0; break;
    default: break;
    }
}

// Whether a command takes part at motion time t.
bool Runs(const zUI& widget, const Command& c, float t) {
    // A command past its end still runs with its end value, because each frame is rebuilt from
    // scratch and the widget would otherwise snap back. Visibility acts only inside its own time
    // span, and it alone works on a hidden widget, which lets it show the widget again.
    if (!c.enabled || !(t >= c.startTime.Get())) return false;
    const uint32_t type = c.type.Get();
    if (type == Command::Visibility) return t <= c.endTime.Get();
    return type < Command::Visibility && widget.visible;
}

} // namespace zUIMotionEval

void zUI::ApplyMotion() {
    // Usually one turn. A loop that ran over takes two: with total 2, loopTime 0.5 and motionTime
    // 2.3, the frame at 2 is applied, then the one at 0.5 + 0.3 = 0.8.
    while (!locked && motion) {
        const Zozu::UI_Motion* m = motion;
        // Offsets start at 0 and scales at 1, the neutral values against the start pose, while
        // colour, brightness and visibility start from the current ones and so stay unless a
        // command sets them.
        zUIMotionFrame frame{0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, current.color, current.brightness, visible};
        const float total = m->totalTime.Get();
        bool finished = false;
        float excess = 0.0f;
        // A motion driven by a parameter does not count as finished here, so it neither loops nor
        // sends finish signals.
        if (m->parameterType.Get() != ParameterClock) {
            motionTime = GetParameterizedMotionTime(total, m->parameterType.Get(), m->parameterWidget.Get());
        } else if (motionTime > total) {
            finished = true;
            if (motionLoop && total > 0.0f) {
                excess = motionTime - total;
                // A long frame may skip several loops: total 2 and time 7 leave 5, cut to 5 - 4 =
                // 1.
                if (excess > total) excess -= total * std::trunc(excess / total);
            }
            motionTime = total;
        }
        const Command* commands = m->Commands();
        for (int i = 0; i < m->cmdCount; ++i)
            if (zUIMotionEval::Runs(*this, commands[i], motionTime)) zUIMotionEval::Apply(*this, commands[i], motionTime, frame);
        DoApplyMotionFrame(&frame);
        if (finished && !motionLoop) {
            if (motionFiredEvent) return;
            // Flag and pointer change before the signals, so a link that starts another motion is
            // not undone afterwards. From here on only m reaches the finished motion.
            motionFiredEvent = true;
            motion = nullptr;
            // The finish signals come from the motion itself, as a base object of its id and type.
            xBase sender{};
            xBaseInit(&sender);
            sender.id = m->base.id.Get();
            sender.baseType = kUIMotionTypeIndex;
            Signal(&sender, kEventUIMotionFinished);
            Signal(&sender, m->in ? kEventUIMotionInFinished : kEventUIMotionOutFinished);
            return;
        }
        if (finished) {
            Signal(this, kEventUIMotionLoop);
            // A link may have replaced the motion, and the leftover time belonged to the old one.
            if (motion != m) excess = 0.0f;
        }
        if (!motion || !(excess > 0.0f)) return;
        motionTime = m->loopTime.Get() + excess;
        // Keeps the next turn from finishing again, so one call takes at most two turns.
        if (motionTime > total) motionTime = 0.0f;
    }
}
