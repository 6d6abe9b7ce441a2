#pragma once
// A component type with one persistent, lazily made instance per process:
//
//   class InGamePromotion : public Singleton<InGamePromotion> {
//       ENG_COMPONENT(InGamePromotion, Singleton<InGamePromotion>)
//       ...
//   };
//
// The first instance (found in the scene, or made on first use) stays registered and
// survives scene changes; a copy arriving with a later scene destroys its own object.
// Once the application quits, Instance() returns null rather than making a new object
// that nothing would ever clean up. A subclass that overrides Awake, OnDestroy or
// OnApplicationQuit must call the base version.
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace sf {

template <class T>
class Singleton : public eng::Component {
public:
    // The registered instance (may be empty).
    static inline eng::Ref<T> _instance;
    static inline bool applicationIsQuitting = false;

    // The registered instance, without looking for or making one.
    static T* instance() { return _instance.get(); }

    // The registered instance; if there is none, the first active one in the current
    // world's scene, else a new object named after the type. Null after quit (or with
    // no world).
    static T* Instance() {
        // A quit of an earlier session (the headless runner runs one per script) is over.
        if (applicationIsQuitting && quitSession_ != eng::Application::session()) applicationIsQuitting = false;
        if (applicationIsQuitting) {
            eng::Log::write("[Singleton] Instance '" + typeName() +
                            "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        if (T* t = _instance.get()) return t;
        eng::World* w = eng::World::current();
        if (!w) return nullptr;
        for (T* found : w->findObjectsOfType<T>()) {
            if (found->isDestroyPending()) continue;  // a copy on its way out
            _instance = found;
            w->dontDestroyOnLoad(&found->gameObject());
            return found;
        }
        eng::GameObject& go = w->createObject(typeName());
        T& made = go.template addComponent<T>();  // wakes at once and registers itself
        if (!_instance) _instance = &made;
        w->dontDestroyOnLoad(&go);
        return _instance.get();
    }

    static bool IsDestroyed() { return !_instance; }
    static bool HasInstance() { return !IsDestroyed(); }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (T* existing = _instance.get(); existing && existing != self) {
            world().destroy(&gameObject());
            return;
        }
        _instance = self;
        world().dontDestroyOnLoad(&gameObject());
    }

    void OnDestroy() override {
        if (_instance.get() == static_cast<T*>(this)) _instance.reset();
    }

    void OnApplicationQuit() override {
        _instance.reset();
        applicationIsQuitting = true;
        quitSession_ = eng::Application::session();
        eng::Log::write("[Singleton] " + typeName() + " quitting: application is quitting");
    }

private:
    static std::string typeName() { return eng::typeName(T::staticType()); }
    static inline unsigned quitSession_ = 0;
};

}  // namespace sf
