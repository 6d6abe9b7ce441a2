#include "engine/core/ObjectCloner.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {
namespace {

// References are copied by identity: a target inside the original branch becomes the
// copy's own object or component, any other target stays the same. Paths alone cannot
// tell apart siblings (or components) that share a name.
class CloneContext : public FieldReadContext {
public:
    explicit CloneContext(const std::map<const Object*, Object*>& map) : map_(map) {}
    Object* resolveInstance(std::uint32_t slot, std::uint32_t generation) override {
        Object* o = Object::lookup(slot, generation);
        if (!o) return nullptr;
        auto it = map_.find(o);
        if (it != map_.end()) return it->second;
        // A component of the branch that was left out: no copy to point at.
        if (auto* c = dynamic_cast<Component*>(o); c && map_.count(&c->gameObject())) return nullptr;
        return o;
    }

private:
    const std::map<const Object*, Object*>& map_;
};

struct Node {
    const GameObject* from;
    std::size_t parent;  // index into the node list (unused for the root)
};

// The branch in scene order, taken before anything is made: the copy may go below
// the original itself.
void collect(const GameObject& g, std::size_t parent, std::vector<Node>& out) {
    out.push_back({&g, parent});
    const std::size_t self = out.size() - 1;
    for (const GameObject* ch : g.children())
        if (!ch->isDestroyPending()) collect(*ch, self, out);
}

void copyKeys(const GameObject& from, GameObject& to) {
    to.setTag(from.tag());
    to.setLayer(from.layer());
    to.transform().setLocalPosition(from.transform().localPosition());
    to.transform().setLocalRotation(from.transform().localRotation());
    to.transform().setLocalScale(from.transform().localScale());
}

}  // namespace

GameObject* ObjectCloner::clone(const GameObject& original, GameObject* parent, bool keepInactive) {
    World& w = original.world();
    std::vector<Node> nodes;
    collect(original, 0, nodes);
    GameObject& root = w.createObject(original.name() + "(Clone)", parent);
    root.setActive(false);  // nothing wakes before its fields are copied
    std::vector<GameObject*> made(nodes.size());
    std::map<const Object*, Object*> map;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const GameObject& from = *nodes[i].from;
        if (i == 0) {
            made[i] = &root;
        } else {
            made[i] = &w.createObject(from.name(), made[nodes[i].parent]);
            made[i]->setActive(from.activeSelf());
        }
        copyKeys(from, *made[i]);
        map[&from] = made[i];
    }
    // Components first (in scene order: that is their update order), fields second: a
    // field may refer to a component of the copy.
    std::vector<std::pair<const Component*, Component*>> comps;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (auto& c : nodes[i].from->components()) {
            if (c->isDestroyPending()) continue;
            const TypeInfo& t = c->typeInfo();
            if (!t.create) {
                Log::write("Cloning \"" + original.name() + "\": " + t.name + " cannot be created, left out");
                continue;
            }
            Component* nc = made[i]->addComponent(t);
            if (!nc) continue;
            nc->setEnabled(c->enabled());
            comps.push_back({c.get(), nc});
            map[c.get()] = nc;
        }
    }
    CloneContext ctx(map);
    reflect_detail::IdentityWriteScope identities;
    for (auto& [from, to] : comps) {
        for (const FieldInfo* f : from->typeInfo().allFields()) {
            std::string err;
            if (!f->set(*to, f->get(*from), &ctx, err))
                Log::write("Cloning \"" + original.name() + "\": " + from->typeInfo().name + "." + f->name + ": " + err);
        }
    }
    root.setActive(original.activeSelf() && !keepInactive);
    return &root;
}

}  // namespace eng
