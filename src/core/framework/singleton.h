// Process-wide managers. Singleton<T>::Instance() creates T on first use and
// returns the same object ever after; the game never destroys one. Tests reset
// them all through SingletonRegistry, which destroys in reverse creation order.
#pragma once

#include <functional>

namespace game {

class ISingleton {
public:
    virtual ~ISingleton() = default;
};

class SingletonRegistry {
public:
    static void Add(std::function<void()> destroyer);
    // Destroys every singleton created so far, newest first. Tests only.
    static void ResetAll();
};

template <typename T>
class Singleton : public ISingleton {
public:
    // Asked for many times a frame: the first-use path stays out of line.
    static T& Instance() {
        if (!s_instance) [[unlikely]]
            Create();
        return *s_instance;
    }
    static bool Exists() { return s_instance != nullptr; }

protected:
    Singleton() = default;

private:
    [[gnu::noinline, gnu::cold]] static void Create() {
        s_instance = new T();
        SingletonRegistry::Add([] {
            delete s_instance;
            s_instance = nullptr;
        });
    }
    static inline T* s_instance = nullptr;
};

}  // namespace game
