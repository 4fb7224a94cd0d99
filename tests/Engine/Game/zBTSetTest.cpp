/*
 * Checks how a behaviour set fills a blackboard and how it finds a tree for a goal. SetWith lays
 * out a set record in heap memory, SetupVariables turns its two arrays into typed blackboard
 * variables, and the cases read these back by name hash. The goal cases need no record: they fill
 * the set's goal table by hand or give Setup a uid without an asset. A board must have had Setup
 * called before variables are added to it.
 */
#include "BTRuntimeTestSupport.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBlackboard.h"

namespace {

using namespace bttest;

class zBTSetTest : public BTRuntimeTest {
protected:
    /// A set record in scene memory with the given definitions.
    static Zozu::BehaviorSet* SetWith(const std::vector<Zozu::BlackboardVariableDefinition>& definitions,
                                      const std::vector<Zozu::BehaviorSetVariable>& simple = {}) {
        // One block holds the header, then the definitions, then the simple variables, so both
        // data pointers lead back into the block and the three parts live and die together.
        const size_t bytes = sizeof(Zozu::BehaviorSet) + definitions.size() * sizeof(definitions[0]) + simple.size() * sizeof(Zozu::BehaviorSetVariable);
        auto* memory = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(bytes), 0, eMemMgrTag_AI_BT));
        auto* set = reinterpret_cast<Zozu::BehaviorSet*>(memory);
        auto* d = reinterpret_cast<Zozu::BlackboardVariableDefinition*>(memory + sizeof(Zozu::BehaviorSet));
        auto* s = reinterpret_cast<Zozu::BehaviorSetVariable*>(d + definitions.size());
        // memcpy must not be given a null pointer even for zero bytes, and data() of an empty
        // vector may be null.
        if (!definitions.empty()) std::memcpy(d, definitions.data(), definitions.size() * sizeof(definitions[0]));
        if (!simple.empty()) std::memcpy(s, simple.data(), simple.size() * sizeof(simple[0]));
        // Only the counts and pointers of the two arrays are written; a case that relies on
        // another header field has to set it itself.
        set->VariableDefinitions.count = static_cast<uint32_t>(definitions.size());
        set->VariableDefinitions.data.Set(reinterpret_cast<unsigned char*>(d));
        set->Variables.count = static_cast<uint32_t>(simple.size());
        set->Variables.data.Set(reinterpret_cast<unsigned char*>(s));
        return set;
    }
    static Zozu::BlackboardVariableDefinition Definition(uint32_t type, uint32_t name, int32_t value) {
        Zozu::BlackboardVariableDefinition d{};
        d.type = type;
        d.name = name;
        d.Integer = value;
        return d;
    }
};

TEST_F(zBTSetTest, DefinitionsBecomeTypedVariablesUntilTheBlackboardIsFull) {
    std::vector<Zozu::BlackboardVariableDefinition> definitions;
    // Each value equals its index, so name 0x1000 + 39 must read 39, the last variable that fits
    // in 40 slots.
    for (uint32_t i = 0; i < 41; ++i) definitions.push_back(Definition(Zozu::eBlackboardVariableType_Integer, 0x1000 + i, static_cast<int32_t>(i)));
    zBlackboard board;
    ASSERT_TRUE(board.Setup(40));
    zBTSet::SetupVariables(SetWith(definitions), &board);
    int made = 0;
    for (uint32_t i = 0; i < board.size; ++i) made += board.variables[i] != nullptr;
    EXPECT_EQ(made, 40);
    int value = -1;
    EXPECT_TRUE(board.Read<int>(0x1000 + 39, value));
    EXPECT_EQ(value, 39);
    EXPECT_FALSE(board.Read<int>(0x1000 + 40, value)) << "the 41st is dropped";
}

TEST_F(zBTSetTest, BooleansReadAsIntegersAndEventDataStartsWithoutData) {
    Zozu::BehaviorSetVariable flag{};
    flag.name = xStrHash("Flag");
    // Writing 7 instead of 1 shows that the value read back is a plain truth value and not the raw
    // number.
    flag.Boolean = 7;
    flag.type = Zozu::eVariableType_Boolean;
    Zozu::BehaviorSetVariable speed{};
    speed.name = xStrHash("Speed");
    speed.Float = 2.5f;
    speed.type = Zozu::eVariableType_Float;
    zBlackboard board;
    ASSERT_TRUE(board.Setup(40));
    zBTSet::SetupVariables(SetWith({Definition(Zozu::eBlackboardVariableType_EventData, xStrHash("Heard"), 0),
                                    Definition(99, xStrHash("Odd"), 0)},
                                   {flag, speed}),
                           &board);
    // Starts at a value no boolean gives, so a Read that reported success without writing would be
    // noticed.
    int b = -1;
    ASSERT_TRUE(board.Read<int>(xStrHash("Flag"), b));
    EXPECT_EQ(b, 1);
    float f = 0;
    ASSERT_TRUE(board.Read<float>(xStrHash("Speed"), f));
    EXPECT_EQ(f, 2.5f);
    auto* heard = board.FindTyped<zVariableEventData>(xStrHash("Heard"));
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->value.dataPointer, nullptr);
    EXPECT_EQ(board.GetVariableType(xStrHash("Odd")), eVarType_Invalid) << "unknown types are skipped";
}

TEST_F(zBTSetTest, GoalLookupsSkipAnEmptyGoalOfTheSameId) {
    zBT tree = {};
    zBT* trees[] = {&tree};
    // The first entry matches id 4 but has no trees, so a lookup that stopped at the first match
    // would return nothing. The second has a single tree, which leaves the pick no choice.
    zBTSet::Goal goals[] = {{4, 0, nullptr}, {4, 1, trees}};
    zBTSet set;
    set.goals = goals;
    set.goalCount = 2;
    EXPECT_EQ(set.PickGoalTree(4), &tree);
    EXPECT_EQ(set.PickGoalTree(5), nullptr);
}

TEST_F(zBTSetTest, ASetUidThatNamesNoAssetLeavesTheSetEmpty) {
    zBlackboard board;
    ASSERT_TRUE(board.Setup(40));
    zBTSet set;
    set.Setup(0x1234, &board);
    EXPECT_EQ(set.root, nullptr);
    EXPECT_EQ(set.goalCount, 0);
}

} // namespace
