// Scene objects by template name, reused instead of destroyed. Get hands out
// the oldest released object of a template (or a new copy of the template,
// loaded once and kept); Recycle hides an object under the pool and keeps it.
//   Node* truck = ObjectPool::Instance().GetGO("Truck", "Truck02", parent, true);
//   ObjectPool::Instance().Recycle(truck, true);
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "core/framework/singleton.h"

namespace platform {
class Node;
class Template;
}  // namespace platform

namespace game {

class ObjectPool : public Singleton<ObjectPool> {
public:
    // Pooled objects are named after their template plus this suffix; the name is their pool key.
    static constexpr const char* kCloneSuffix = "(Clone)";

    // Creates the pool node "Pool" (a scene root).
    void Init();

    // An object of template `name` (in sub-folder `path` of the template folder,
    // none when empty) under `parent`, active; with isResetPos its local position
    // and rotation are zero. Null when the template is missing (logged).
    platform::Node* GetGO(const std::string& path, const std::string& name, platform::Node* parent, bool isResetPos);
    platform::Node* Get(const std::string& path, const std::string& name, bool isResetPos);
    platform::Node* Get(const std::string& name, platform::Node* parent, bool isResetPos);
    platform::Node* Get(const std::string& name, bool isResetPos);

    // Gives an object back: kept under its name, hidden; with isResetParent
    // it moves under the pool node. Each object must be given back once.
    void Recycle(platform::Node* object, bool isResetParent);

    // The pool node (made on first use if Init has not run).
    platform::Node* GetTrans();
    platform::Node* PoolTrans() { return GetTrans(); }
    // Forgets released objects and loaded templates (nothing is destroyed).
    void Clear();

    // Released objects waiting under `key` (template name + "(Clone)").
    size_t PooledCount(const std::string& key) const;

private:
    friend class Singleton<ObjectPool>;
    ObjectPool();

    struct Entry {
        platform::Node* node;
        std::weak_ptr<void> alive;  // expires when the node is destroyed elsewhere
    };

    std::map<std::string, std::deque<Entry>> poolDic;
    std::map<std::string, std::shared_ptr<const platform::Template>> GODic;
    platform::Node* poolTrans = nullptr;
    std::weak_ptr<void> m_poolAlive;
};

}  // namespace game
