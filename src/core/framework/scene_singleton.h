// Scene components that must exist once. Instance() finds the component in the
// scene or creates a node named after the bare class name and adds it. A second
// copy destroys itself (and its node) with the warning "has instance destory ".
#pragma once

#include "core/framework/singleton.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/type_name.h"

namespace game {

template <typename T>
class SceneSingleton : public platform::Component {
public:
    static T& Instance() {
        if (!s_instance) {
            platform::Scene& scene = platform::Engine::Current().GetScene();
            T* found = scene.FindComponent<T>(true);
            if (!found) {
                platform::Node* node = scene.CreateNode(platform::BareTypeName<T>());
                // Awake of the new component calls Instance() again and finds it.
                found = node->AddComponent<T>();
            }
            Bind(found);
        }
        return *s_instance;
    }
    static bool Exists() { return s_instance != nullptr; }

    void Awake() override {
        if (&Instance() != static_cast<T*>(this)) {
            platform::Log::Warning("has instance destory " + platform::BareTypeName<T>());
            GetScene()->Destroy(GetNode());
            return;
        }
        OnSingletonAwake();
    }

    void OnDestroy() override {
        if (s_instance == static_cast<T*>(this)) s_instance = nullptr;
    }

protected:
    // What a subclass does on creation once it is known to be the one instance.
    virtual void OnSingletonAwake() {}
    // For subclasses (Launch) that replace the creation behaviour.
    static void Bind(T* instance) {
        if (s_instance == instance) return;
        s_instance = instance;
        if (!s_registered) {
            s_registered = true;
            SingletonRegistry::Add([] {
                s_instance = nullptr;
                s_registered = false;
            });
        }
    }

private:
    static inline T* s_instance = nullptr;
    static inline bool s_registered = false;
};

}  // namespace game
