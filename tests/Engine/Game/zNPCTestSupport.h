#pragma once
// NPC components and creators that write what is done to them into one shared log, and an NPC type
// that holds such creators.

#include "Engine/Game/zCreatorI.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCFX.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zNPCPerception.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCSingleSteering.h"

#include <new>
#include <string>
#include <vector>

namespace NPCTest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

/// A component of base `Base` that logs "<name> <operation>".
template <typename Base>
class Recording : public Base {
public:
    explicit Recording(const char* name) : name_(name) {}
    ~Recording() override { Note("freed"); }
    void Attached(const zNPCStatus*) override { Note("attached"); }
    void Detached(zNPCStatus*) override { Note("detached"); }
    void Reset(const zNPCStatus*) override { Note("reset"); }
    void AllAttached() override { Note("allattached"); }
    void PreUpdate(float) override { Note("pre"); }
    void PostUpdate(float) override { Note("post"); }
    void Paused() override { Note("paused"); }
    void Resumed() override { Note("resumed"); }

private:
    void Note(const char* what) { Log().push_back(std::string(name_) + " " + what); }
    const char* name_;
};

class RecordingLogic : public Recording<zNPCLogic> {
public:
    using Recording<zNPCLogic>::Recording;
    void Update(float) override {}
};

/// Makes a `T` named `name` from the factory, or nothing while `fails` is set.
template <typename T>
class Creator : public zCreatorI {
public:
    explicit Creator(const char* name) : name_(name) {}
    zNPCComponent* Create(zFactory* factory) override {
        if (fails) return nullptr;
        void* block = factory->AllocMem(sizeof(T), eFactoryMemType{});
        if (!block) return nullptr;
        Log().push_back(std::string(name_) + " made");
        return new (block) T(name_);
    }
    bool fails = false;

private:
    const char* name_;
};

/// A type with steering, perception, logic and effects creators.
struct RecordingType {
    RecordingType() {
        type.Setup(eNPCType_NPCGeneric, NPC_TYPE_GENERIC, "Recording", nullptr, 222);
        type.steeringCreator = &steering;
        type.perceptionCreator = &perception;
        type.logicCreator = &logic;
        type.fxCreator = &fx;
    }
    Creator<Recording<zNPCSingleSteering>> steering{"steering"};
    Creator<Recording<zNPCPerception>> perception{"perception"};
    Creator<RecordingLogic> logic{"logic"};
    Creator<Recording<zNPCFX>> fx{"fx"};
    zNPCType type;
};

} // namespace NPCTest
