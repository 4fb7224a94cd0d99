#pragma once
// Opens and closes a character's jaw (a range of bones) while it talks. Its set-up is the model, the
// jaw bones, the mode, the axis orientation, the opening range and the time of one open-close
// cycle; the flapping itself comes with the talking work.

namespace FX {
struct zFXSpawn;
}
namespace World {
class xOGModel;
}

class zJawFlapper {
public:
    /// The jaw moves with talk.
    static constexpr int JAWBONE_TALK = 0;
    /// The jaw opens over half a cycle and stays open.
    static constexpr int JAWBONE_YELL = 1;

    void Init(World::xOGModel* jawModel, int firstJawBone, int lastBone, int jawMode, int axisOrientation) {
        model = jawModel;
        jawBone = firstJawBone;
        lastJawBone = lastBone;
        mode = jawMode;
        orientation = axisOrientation;
    }
    /// The jaw's opening angle range, radians.
    void SetJawLimits(float closed, float open) {
        minAngle = closed;
        maxAngle = open;
    }
    void SetJawCyclePeriod(float seconds) { cyclePeriod = seconds; }
    /// The effect that plays at a bone while the character talks.
    void SetupFXAtBone(FX::zFXSpawn* fx, int bone) {
        talkFX = fx;
        talkFXBone = bone;
    }

    World::xOGModel* model = nullptr; ///< none until set up
    int jawBone = -1, lastJawBone = -1;
    int mode = JAWBONE_TALK;
    int orientation = 0;
    float minAngle = 0.0f, maxAngle = 0.0f;
    float cyclePeriod = 0.0f;
    FX::zFXSpawn* talkFX = nullptr; ///< none unless set up
    int talkFXBone = -1;
};
