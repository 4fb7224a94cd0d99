#pragma once
// Builds a behaviour tree from its record. The record keeps one array per node kind and a list of
// undirected edges; the builder orients every edge away from the root (the node joined to the
// anchor id 0), so a node's children are its neighbours other than its parent, placed by their
// `order` fields. The record must have passed zBTTreeValidator.

#include <cstdint>

namespace Zozu {
struct BehaviorTree;
struct BTNodeBase;
}
class zBTNode;
struct zBT;

class zBTBuilder {
public:
    enum eNodeType {
        eNodeType_Sequence = 0,
        eNodeType_Selector = 1,
        eNodeType_Parallel = 2,
        eNodeType_Decorator = 3,
        eNodeType_Condition = 4,
        eNodeType_Action = 5,
        eNodeType_Reference = 6,
    };

    /// One node while the tree is built; a table keyed by id with open addressing.
    struct NodeRecord {
        const Zozu::BTNodeBase* nodeAsset;
        zBTNode* node;
        eNodeType nodeType;
        int id;
        int parentId; ///< -1 until reached from the root; 0 for the root
        int childOrder;
        int childCount;
        bool parsed;
    };

    /// The built tree in scene memory, or null when scene memory runs out.
    static zBT* Build(const Zozu::BehaviorTree* asset);

    static uint32_t nodeCount;
    static NodeRecord* nodeRecords;
    static uint64_t currentTreeID;

private:
    /// Fills the table and orients the edges; returns the root id.
    static int ParseAsset(const Zozu::BehaviorTree* asset);
    /// Makes every node and links parents and children; false when memory runs out.
    static bool BuildNodes();
    static zBTNode* BuildDecoratorNode(NodeRecord* record);
    static NodeRecord* Insert(const Zozu::BTNodeBase* asset, eNodeType type);
    static NodeRecord* Find(int id);
};
