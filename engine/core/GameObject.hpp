#pragma once
// A scene object: name, tag, layer, active flag, a transform, ordered children and
// components. Objects are made and destroyed through their World.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace eng {

class World;

class GameObject final : public Object {
public:
    ~GameObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31; other values are logged and ignored

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs pending creation callbacks synchronously; deactivating stops
    // the sequences of every component below.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the world pose when worldPositionStays (like reparenting in an editor).
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject* findChild(std::string_view name) const;  // direct child by name
    // "A/B/C" below this object.
    GameObject* findByPath(std::string_view path) const;
    std::string path() const;  // "/Root/Child"
    bool isChildOf(const GameObject* ancestor) const;
    int siblingIndex() const;
    // Moves this object within its parent's children (or the roots); UI draws and
    // hit-tests later siblings on top. Out-of-range indices clamp to the ends.
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    void setAsFirstSibling() { setSiblingIndex(0); }

    bool isDestroyPending() const { return destroyPending_; }
    bool survivesSceneChange() const;

    // Components. Lookups still see components whose destroy is pending this frame.
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T& addComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto p = getComponent<T>()) return p;
        for (auto* ch : children_)
            if (auto p = ch->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto p = g->getComponent<T>()) return p;
        return nullptr;
    }

    // Calls the named operation on every component of this object that has it.
    // No receiver is not an error; returns the number of components called.
    int sendMessage(std::string_view op, const Value& arg = {});
    // The same on this object and then each parent up to the root.
    int sendMessageUpwards(std::string_view op, const Value& arg = {});
    // The same on this object and every descendant (active ones only).
    int broadcastMessage(std::string_view op, const Value& arg = {});

private:
    friend class World;
    GameObject(World& w, std::string name);
    void attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (auto* ch : children_) ch->collectInChildren(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool awakePending_ = true;  // creation callbacks wait for first activation
    bool destroyPending_ = false;
    bool doomed_ = false;  // its destroy callbacks are running; deleted when they end
    bool dontDestroyOnLoad_ = false;
    bool inLoadBatch_ = false;
    std::size_t ownedIndex_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

template <class T>
T* Component::getComponent() const {
    return go_->getComponent<T>();
}

// Sets an optional object active or inactive; a missing or destroyed one is skipped.
inline void show(GameObject* go, bool on) {
    if (go) go->setActive(on);
}
inline void show(const Ref<GameObject>& go, bool on) { show(go.get(), on); }

}  // namespace eng
