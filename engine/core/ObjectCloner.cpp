#include "engine/core/ObjectCloner.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace eng {
namespace {

// Resolves references written as paths: inside the original branch to the copy.
class CloneContext : public FieldReadContext {
public:
    CloneContext(const GameObject& root, const std::map<const GameObject*, GameObject*>& map)
        : root_(root), map_(map), prefix_(root.path()) {}
    GameObject* resolvePath(const std::string& path, std::string& err) override {
        const GameObject* orig = nullptr;
        if (path == prefix_) orig = &root_;
        else if (path.size() > prefix_.size() && path.compare(0, prefix_.size(), prefix_) == 0 && path[prefix_.size()] == '/')
            orig = root_.findByPath(path.substr(prefix_.size() + 1));
        if (orig) {
            auto it = map_.find(orig);
            if (it != map_.end()) return it->second;
        }
        return FieldReadContext::resolvePath(path, err);
    }

private:
    const GameObject& root_;
    const std::map<const GameObject*, GameObject*>& map_;
    std::string prefix_;
};

void copyTree(const GameObject& from, GameObject& to, std::map<const GameObject*, GameObject*>& map) {
    map[&from] = &to;
    to.setTag(from.tag());
    to.setLayer(from.layer());
    to.transform().setLocalPosition(from.transform().localPosition());
    to.transform().setLocalRotation(from.transform().localRotation());
    to.transform().setLocalScale(from.transform().localScale());
    for (const GameObject* ch : from.children()) {
        if (ch->isDestroyPending()) continue;
        GameObject& c = to.world().createObject(ch->name(), &to);
        c.setActive(ch->activeSelf());
        copyTree(*ch, c, map);
    }
}

}  // namespace

GameObject* ObjectCloner::clone(const GameObject& original, GameObject* parent, bool keepInactive) {
    World& w = original.world();
    GameObject& root = w.createObject(original.name() + "(Clone)", parent);
    root.setActive(false);  // nothing wakes before its fields are copied
    std::map<const GameObject*, GameObject*> map;
    copyTree(original, root, map);
    CloneContext ctx(original, map);
    // Components first, fields second: a field may refer to a component of the copy.
    std::vector<std::pair<const Component*, Component*>> comps;
    for (auto& [from, to] : map) {
        for (auto& c : from->components()) {
            if (c->isDestroyPending()) continue;
            const TypeInfo& t = c->typeInfo();
            if (!t.create) {
                Log::write("Cloning \"" + original.name() + "\": " + t.name + " cannot be created, left out");
                continue;
            }
            Component* nc = to->addComponent(t);
            if (!nc) continue;
            nc->setEnabled(c->enabled());
            comps.push_back({c.get(), nc});
        }
    }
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
