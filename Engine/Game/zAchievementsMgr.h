#pragma once
// The achievements manager: a game-level module that collects the awards of a frame in a queue and
// hands them over once a frame (no console service takes them: handing over empties the queue),
// tells the object that asked for them when all are handed over, and keeps one saved status byte
// per achievement, re-queuing those whose award failed.

#include "Engine/Game/zModule.h"

#include <cstdint>

class xBase;
class xSerial;

/// The achievements, numbered 1 to 42.
enum eAchievementType : int {
    eAchievementType_01 = 1,
    eAchievementType_02 = 2,
    eAchievementType_03 = 3,
    eAchievementType_04 = 4,
    eAchievementType_05 = 5,
    eAchievementType_06 = 6,
    eAchievementType_07 = 7,
    eAchievementType_08 = 8,
    eAchievementType_09 = 9,
    eAchievementType_10 = 10,
    eAchievementType_11 = 11,
    eAchievementType_12 = 12,
    eAchievementType_13 = 13,
    eAchievementType_14 = 14,
    eAchievementType_15 = 15,
    eAchievementType_16 = 16,
    eAchievementType_17 = 17,
    eAchievementType_18 = 18,
    eAchievementType_19 = 19,
    eAchievementType_20 = 20,
    eAchievementType_21 = 21,
    eAchievementType_22 = 22,
    eAchievementType_23 = 23,
    eAchievementType_24 = 24,
    eAchievementType_25 = 25,
    eAchievementType_26 = 26,
    eAchievementType_27 = 27,
    eAchievementType_28 = 28,
    eAchievementType_29 = 29,
    eAchievementType_30 = 30,
    eAchievementType_31 = 31,
    eAchievementType_32 = 32,
    eAchievementType_33 = 33,
    eAchievementType_34 = 34,
    eAchievementType_35 = 35,
    eAchievementType_36 = 36,
    eAchievementType_37 = 37,
    eAchievementType_38 = 38,
    eAchievementType_39 = 39,
    eAchievementType_40 = 40,
    eAchievementType_41 = 41,
    eAchievementType_42 = 42,
    eAchievementTypeBegin = 1,
    eAchievementTypeEnd = 43,
};

/// Achievements there are, and so status bytes.
constexpr int kAchievementCount = eAchievementTypeEnd - eAchievementTypeBegin;
/// Sent to the object that asked for awards once all of them are handed over.
constexpr unsigned int kEventAchievementsProcessingDone = 0xB43C9A6D;
/// A status byte of an award that failed and is to be given again.
constexpr uint8_t kAchievementAwardFailed = 2;

/// A ring of award ids; one entry always stays free, so 42 fit.
struct fixed_queue {
    static constexpr uint32_t kEntries = eAchievementTypeEnd;
    bool Empty() const { return _first == _last; }
    uint32_t Count() const { return (_last - _first + kEntries) % kEntries; }
    bool Full() const { return Count() == kEntries - 1; }
    /// Appends the id; the caller checks that the ring is not full.
    void Push(eAchievementType id);
    /// The id `index` places after the oldest.
    eAchievementType At(uint32_t index) const { return _buffer[(_first + index) % kEntries]; }
    void Clear() { _first = _last = 0; }

    uint32_t _first = 0;
    uint32_t _last = 0;
    eAchievementType _buffer[kEntries] = {};
};

class zAchievementsMgr : public zModule {
public:
    /// Both queues empty, nobody to tell, every status 0.
    void ModulePrepUse() override;
    /// Hands over every award made during the scene before it ends.
    void SceneFinish() override;
    /// Hands the queued awards over; the asker hears of it once none are left.
    void Timestep(float dt) override;

    /// Queues the achievement while achievements are allowed and fewer than 42 wait; the first
    /// awarder is remembered until it is told. Ids outside 1 to 42 are ignored.
    void Award(int id, const xBase* awarder = nullptr);
    /// Queues again every achievement whose status marks a failed award.
    void AwardFailed();
    void Award_Save(xSerial* s) const;
    void Award_Load(xSerial* s);

    /// The awards waiting to be handed over, oldest first.
    int PendingCount() const { return static_cast<int>(waitingQueue->Count()); }
    int Pending(int index) const { return waitingQueue->At(static_cast<uint32_t>(index)); }

    fixed_queue _queue1;
    fixed_queue _queue2;
    fixed_queue* waitingQueue = &_queue1;
    fixed_queue* processingQueue = &_queue2;
    uint64_t currentAchievementsDispatcherID = 0; ///< the object to tell; 0 for none
    uint8_t awardStatus[kAchievementCount] = {};  ///< by id − 1; only save data sets them
};

extern zAchievementsMgr gAchievementsMgr;

/// Registers the achievements manager's game-level module.
void zAchievementsMgr_Startup();
