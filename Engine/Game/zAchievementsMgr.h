#pragma once
// The achievements manager, as the game's start-up starts it and the game's code awards achievements.

#include <cstdint>

class xBase;

/// The achievements the game's own code counts or awards, by number.
enum eAchievementType : int {
    eAchievementType_15 = 15,
    eAchievementType_16 = 16,
    eAchievementType_18 = 18,
    eAchievementType_22 = 22,
    eAchievementType_27 = 27,
    eAchievementType_28 = 28,
    eAchievementType_31 = 31,
    eAchievementType_32 = 32,
    eAchievementType_33 = 33,
    eAchievementType_35 = 35,
    eAchievementType_37 = 37,
    eAchievementType_38 = 38,
    eAchievementType_39 = 39,
};

/// Starts the achievements manager (it registers its game-level module).
void zAchievementsMgr_Startup();

namespace zAchievementsMgr {
/// Entries of the award ring; one stays free, so 42 may wait.
constexpr int kRingEntries = 43;
/// While achievements are allowed, queues the type (dropped when 42 wait); the first source given
/// is remembered by its id. Every call queues again.
void Award(int type, const xBase* source = nullptr);
/// The awards waiting, oldest first, and the remembered source id (0 for none).
int PendingCount();
int Pending(int index);
uint64_t SourceID();
/// Forgets every waiting award and the source.
void Clear();
} // namespace zAchievementsMgr
