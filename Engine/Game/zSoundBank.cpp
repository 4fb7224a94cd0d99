/*
 * Ties the loaded event projects to the life of bank entities. Creating an entity checks its name
 * against the blob and hands it to the loader, which builds the event file's path, loads it
 * through the event system and adds a table entry. Deactivating the entity finds that entry by
 * asset ID and releases it. Entries 0 to soundBanksCount - 1 are the live ones, and a release can
 * change their order. A forced exit skips both loading and release.
 */
#include "Engine/Game/zSoundBank.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundKitResult.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"
#include "Source/Engine/IO/DiscErrorRules.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kMaxSoundBanks = 64;
constexpr uint32_t kSoundBankTypeIndex = 36;
constexpr size_t kBankNameOffset = 4;

struct SoundBankEntry {
    uint64_t assetID;
    // The pointer is kept, not the text: for a bank entity it points into the asset's blob, which
    // has to outlast the entry.
    const char* name;
};
SoundBankEntry soundBanks[kMaxSoundBanks];
int32_t soundBanksCount = 0;

// The project's name before ".fdp"; false (reported) for a name that is not "PROJECT.fdp" in the folder.
bool BankProject(const char* bankName, char (&project)[6]) {
    const size_t length = std::strlen(bankName);
    const bool pathless = std::strpbrk(bankName, "/\\:") == nullptr;
    if (length <= 4 || !pathless || std::strcmp(bankName + length - 4, ".fdp") != 0) {
        OSReport("sound bank \"%s\": not a bank name (PROJECT.fdp); not loaded\n", bankName);
        return false;
    }
    // The project name ends at the first dot, so the length check turns down a second one:
    // "A.B.fdp" gives "A", 1 character where 3 are needed.
    return zSoundAsset_ProjectName(bankName, project) && std::strlen(project) == length - 4;
}

} // namespace

bool LoadSoundBank(uint64_t assetID, const char* bankName) {
    if (globals.NoSoundFX || System::gSysForceExit) return false;
    char project[6];
    if (!BankProject(bankName, project)) return false;
    if (soundBanksCount == kMaxSoundBanks) {
        OSReport("sound bank %s: %d banks are loaded already; not loaded\n", bankName, kMaxSoundBanks);
        return false;
    }
    // The slot counts only once soundBanksCount goes up below, so giving up on a path that is too
    // long leaves the table as it was.
    soundBanks[soundBanksCount] = {assetID, bankName};
    char eventFile[16];
    std::snprintf(eventFile, sizeof eventFile, "%s.fev", project);
    const char* media = GlobalGetSoundModule()->mediaPath;
    const char* language = xSTGetLocalizationCode();
    char folder[320];
    char path[352];
    // snprintf returns the length it needed, so a result equal to the buffer size already means a
    // cut path.
    bool fits = std::snprintf(folder, sizeof folder, "%s/%s/", media, language) < static_cast<int>(sizeof folder) &&
                std::snprintf(path, sizeof path, "%s%s", folder, eventFile) < static_cast<int>(sizeof path);
    if (fits && DVDConvertPathToEntrynum(path) < 0) {
        fits = std::snprintf(folder, sizeof folder, "%s/%s/", media, "EN_US") < static_cast<int>(sizeof folder) &&
               std::snprintf(path, sizeof path, "%s%s", folder, eventFile) < static_cast<int>(sizeof path);
    }
    if (!fits) {
        OSReport("sound bank %s: the media path is too long; not loaded\n", bankName);
        return false;
    }
    FMOD_RESULT result = FMOD_ERR_UNINITIALIZED;
    if (FMOD::EventSystem* events = zGetFMODEventSystem()) {
        // The media path has to be set first, because load is given the bare file name.
        events->setMediaPath(folder);
        FMOD::EventProject* loaded = nullptr;
        result = events->load(eventFile, nullptr, &loaded);
        zSoundKitResultOK(result, IO::DiscAccess_Open, eventFile);
    }
    Host::TracePrint(Host::Trace::Sound, "sound load %s result=%d", path, static_cast<int>(result));
    // The bank is counted even when the load failed or there is no event system: true means
    // recorded, not loaded.
    ++soundBanksCount;
    return true;
}

void ReleaseSoundBankByIndex(int32_t i) {
    if (System::gSysForceExit || i < 0 || i >= soundBanksCount) return;
    const char* bankName = soundBanks[i].name;
    char project[6];
    const bool named = BankProject(bankName, project);
    // The sounds go first, while the project their events come from is still loaded.
    zSoundAsset_UnregisterBank(bankName);
    soundBanks[i] = soundBanks[soundBanksCount - 1];
    --soundBanksCount;
    FMOD::EventSystem* events = zGetFMODEventSystem();
    FMOD::EventProject* loaded = nullptr;
    if (named && events && zSoundKitResultOK(events->getProject(project, &loaded)) && loaded) loaded->release();
}

int32_t SoundBankCount() { return soundBanksCount; }
const char* SoundBankName(int32_t i) { return i >= 0 && i < soundBanksCount ? soundBanks[i].name : nullptr; }

World::Entity* World::SoundBankWrap::Create(EntityHandleBase* handle, SoundBankWrap* data) {
    const BlobSpan blob = BlobSpan::Of(handle);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const uint64_t room = blob.From(bytes);
    const char* name = reinterpret_cast<const char*>(bytes + kBankNameOffset);
    if (room <= kBankNameOffset || std::memchr(name, '\0', room - kBankNameOffset) == nullptr) {
        OSReport("sound bank 0x%016llX: its name runs past its blob; not loaded\n", static_cast<unsigned long long>(handle->blobUID));
        return nullptr;
    }
    xOGEntitySoundBankWrap* entity = xOGEntityNew<xOGEntitySoundBankWrap>(handle);
    if (!entity) return nullptr;
    entity->assetID = handle->blobUID;
    entity->baseType = kSoundBankTypeIndex;
    // The result is not used: the entity exists even when its bank was refused.
    LoadSoundBank(entity->assetID, name);
    return entity;
}

void World::xOGEntitySoundBankWrap::Deactivate() {
    if (!globals.NoSoundFX && !System::gSysForceExit) {
        for (int32_t i = 0; i < soundBanksCount; ++i) {
            if (soundBanks[i].assetID != assetID) continue;
            ReleaseSoundBankByIndex(i);
            // The release lowers the count and may move the last entry into slot i, so the walk
            // ends here; one entity gives up one entry.
            break;
        }
    }
    xOGEntity::Deactivate();
}
