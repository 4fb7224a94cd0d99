#pragma once
// Turns an action leaf's type id and record into its action: a fresh object from the behaviour-tree
// factory bound to the client and set up from the record, or a shared constant action.

class zBTAction;
class zBTClient;
namespace Zozu {
struct ActionBase;
}

class zBTActionBuilder {
public:
    explicit zBTActionBuilder(zBTClient* owner = nullptr) : client(owner) {}

    /// Never null: unknown ids and a full factory give the shared always-fail action.
    virtual zBTAction* Build(int typeID, const Zozu::ActionBase* asset) const;

    zBTClient* client;
};
