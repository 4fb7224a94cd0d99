// A character's movement tuning: every key is given its default first, and the model's parameter of
// that name, when there is one, overrides it (a list only over the entries it has numbers for).
#include "Engine/Game/zCommonPlayerTuning.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// A float key (count 1) or float-list key and the member it fills.
struct TuningKey {
    const char* name;
    int count;
    float* (*values)(zCommonPlayer& p);
};

// In reading order; the bool key "UseMinimumWalkSpeed" comes last.
constexpr TuningKey kTuningKeys[] = {
    {"NormalTurnFactor", 1, [](zCommonPlayer& p) { return &p.normalTurnFactor; }},
    {"StoppedTurnSpeedUp", 1, [](zCommonPlayer& p) { return &p.stoppedTurnSpeedUp; }},
    {"AttackTurnFactor", 1, [](zCommonPlayer& p) { return &p.attackTurnFactor; }},
    {"AirTurnFactor", 1, [](zCommonPlayer& p) { return &p.airTurnFactor; }},
    {"MoveSpeedNormal", 6, [](zCommonPlayer& p) { return p.moveSpeedNormal; }},
    {"MoveSpeedJump", 6, [](zCommonPlayer& p) { return p.moveSpeedJump; }},
    {"AnimWalk", 3, [](zCommonPlayer& p) { return p.animWalk; }},
    {"AnimRun", 3, [](zCommonPlayer& p) { return p.animRun; }},
    {"MoveAcceleration", 1, [](zCommonPlayer& p) { return &p.moveAcceleration; }},
    {"MoveDeceleration", 1, [](zCommonPlayer& p) { return &p.moveDeceleration; }},
    {"SkidStopDeceleration", 1, [](zCommonPlayer& p) { return &p.skidStopDeceleration; }},
    {"SkidStopDecelTime", 1, [](zCommonPlayer& p) { return &p.skidStopDecelTime; }},
    {"SkidStopLerpTime", 1, [](zCommonPlayer& p) { return &p.skidStopLerpTime; }},
    {"MinimumRunTime", 1, [](zCommonPlayer& p) { return &p.minimumRunTime; }},
};
constexpr const char* kTuningBoolKey = "UseMinimumWalkSpeed";

// The defaults of the keys above, one after the other.
constexpr int kTuningValues = 28;
constexpr float kTuningDefaults[kTuningValues] = {
    20.0f, 1.0f, 2.0f, 5.0f,                 // turn factors
    0.3f,  2.0f, 6.0f, 0.2f, 0.8f, 1.0f,     // ground speeds
    0.6f,  3.0f, 6.0f, 0.1f, 0.9f, 1.0f,     // jump speeds
    3.0f,  1.0f, 1.0f, 3.0f, 1.0f, 1.0f,     // walk and run animation speeds
    3.0f,  6.0f, 1.75f, 0.3f, 0.15f, 1.7f,   // acceleration, deceleration, skid-stop, minimum run
};
// The boy walks from the first touch of the stick: his walk threshold is 0.
constexpr float kTuningBoyDefaults[kTuningValues] = {
    20.0f, 1.0f, 2.0f, 5.0f,
    0.3f,  2.0f, 6.0f, 0.0f, 0.8f, 1.0f,
    0.6f,  3.0f, 6.0f, 0.1f, 0.9f, 1.0f,
    3.0f,  1.0f, 1.0f, 3.0f, 1.0f, 1.0f,
    3.0f,  6.0f, 1.75f, 0.3f, 0.15f, 1.7f,
};

constexpr int TuningValueCount() {
    int n = 0;
    for (const TuningKey& k : kTuningKeys) n += k.count;
    return n;
}
static_assert(TuningValueCount() == kTuningValues);

const float* TuningDefaultsOf(ePlayerName name) { return name == PLAYER_JORY ? kTuningBoyDefaults : kTuningDefaults; }

// An infinite or undefined number would carry into every position the control computes: such an
// entry is reported as damaged and takes its default.
void KeepTuningFinite(const zCommonPlayer& p, const TuningKey& key, float* values, const float* defaults) {
    char kind[24];
    std::snprintf(kind, sizeof kind, "character %d tuning", static_cast<int>(p.eName));
    for (int i = 0; i < key.count; ++i) {
        const Util::RecordFault fault = Util::NotFinite(key.name, {values[i]});
        if (!fault) continue;
        Util::ReportRecordFault(kind, 0, fault, "it keeps its default");
        values[i] = defaults[i];
    }
}

// Appends to the line; what does not fit is cut.
__attribute__((format(printf, 3, 4))) void TuningAppend(char (&line)[kTuningLineChars], size_t* used, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line + *used, kTuningLineChars - *used, format, args);
    va_end(args);
    if (n > 0) *used = std::min(kTuningLineChars - 1, *used + static_cast<size_t>(n));
}

} // namespace

const float* zCommonPlayerTuningDefault(ePlayerName name, const char* key) {
    const float* defaults = TuningDefaultsOf(name);
    for (const TuningKey& k : kTuningKeys) {
        if (std::strcmp(k.name, key) == 0) return defaults;
        defaults += k.count;
    }
    return nullptr;
}

void zCommonPlayer::ParseIni() {
    const float* defaults = TuningDefaultsOf(eName);
    for (const TuningKey& k : kTuningKeys) {
        float* values = k.values(*this);
        if (k.count == 1) GetParameter(k.name, values, *defaults);
        else GetParameterList(k.name, values, k.count, defaults);
        KeepTuningFinite(*this, k, values, defaults);
        defaults += k.count;
    }
    GetParameter(kTuningBoolKey, &WALK_USE_MINSPEED, false);
}

void zCommonPlayerTuningLine(const zCommonPlayer& p, char (&line)[kTuningLineChars]) {
    size_t used = 0;
    line[0] = '\0';
    TuningAppend(line, &used, "player %d tuning", static_cast<int>(p.playerIndex));
    // The table's accessors are for filling; here they only read.
    zCommonPlayer& reading = const_cast<zCommonPlayer&>(p);
    for (const TuningKey& k : kTuningKeys) {
        const float* values = k.values(reading);
        TuningAppend(line, &used, " %s=", k.name);
        for (int i = 0; i < k.count; ++i) TuningAppend(line, &used, i == 0 ? "%g" : ",%g", static_cast<double>(values[i]));
    }
    TuningAppend(line, &used, " %s=%d", kTuningBoolKey, p.WALK_USE_MINSPEED ? 1 : 0);
}

void zCommonPlayerTraceTuning(const zCommonPlayer& p) {
    if (!Host::TraceOn(Host::Trace::Player)) return;
    char line[kTuningLineChars];
    zCommonPlayerTuningLine(p, line);
    Host::TracePrint(Host::Trace::Player, "%s", line);
}
