/*
 * Hands out scene nodes built from named templates and takes them back for reuse. GetGO serves the
 * three Get forms: it takes the oldest live node queued for the name, or builds one from the
 * template. Recycle files a node under its current name, so the name set by GetGO leads it back to
 * the right queue. Queued nodes stay in the scene, where others may destroy them, so a weak token
 * is kept beside the raw pointer.
 */
#include "core/pool/object_pool.h"

#include "core/assets/local_asset_mgr.h"
#include "core/effects/effect_registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/template/component_registry.h"
#include "platform/template/template_library.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"

namespace game {
namespace {

// Tells the pool that a node it keeps was destroyed by someone else (an old
// parent that went away), so it is never handed out again.
class PoolItem final : public platform::Component {
public:
    std::weak_ptr<void> Token() const { return m_token; }

private:
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

// Adds the marker on the first call for a node and reuses it later, so a node recycled many times
// carries one marker.
std::weak_ptr<void> AliveToken(platform::Node* node) {
    if (auto* item = node->GetComponent<PoolItem>()) return item->Token();
    // Registered so that copying a pooled node copies the marker without an error line.
    auto& registry = platform::ComponentRegistry::Global();
    if (!registry.FindByType(typeid(PoolItem))) registry.Register<PoolItem>("PoolItem");
    return node->AddComponent<PoolItem>()->Token();
}

}  // namespace

ObjectPool::ObjectPool() {
    // Pooled templates hold effect and UI components (flying coins); they must be known before the first parse.
    EnsureEffectComponentsRegistered();
    auto& registry = platform::ComponentRegistry::Global();
    if (!registry.FindByType(typeid(platform::RectTransform))) platform::RegisterUiComponents(registry);
}

void ObjectPool::Init() {
    // An unset weak_ptr counts as expired, so this test covers both the first call and a pool node
    // destroyed later.
    if (!m_poolAlive.expired()) return;
    poolTrans = platform::Engine::Current().GetScene().CreateNode("Pool");
    m_poolAlive = AliveToken(poolTrans);
}

platform::Node* ObjectPool::GetTrans() {
    if (m_poolAlive.expired()) Init();
    return poolTrans;
}

// Templates are cached by name alone, so path matters only until a name is loaded; after that the
// short Get forms find it too.
platform::Node* ObjectPool::GetGO(const std::string& path, const std::string& name, platform::Node* parent,
                                  bool isResetPos) {
    const std::string key = name + kCloneSuffix;
    platform::Node* obj = nullptr;
    if (auto it = poolDic.find(key); it != poolDic.end()) {
        auto& list = it->second;
        while (!list.empty() && !obj) {
            Entry entry = list.front();
            list.pop_front();
            // The token is tested first because the raw pointer must not be followed once it has
            // expired. Dead entries met here are dropped for good.
            if (!entry.alive.expired() && !entry.node->IsDestroyed()) obj = entry.node;
        }
        if (obj) obj->SetParent(parent, true);
    }
    if (!obj) {
        std::shared_ptr<const platform::Template> tpl;
        if (auto it = GODic.find(name); it != GODic.end()) {
            tpl = it->second;
        } else {
            tpl = LocalAssetMgr::Instance().Load_Prefab(path, name);
            if (!tpl) return nullptr;  // no object can be made; the loader logged the path
            GODic.emplace(name, tpl);
        }
        platform::Scene& scene = parent ? *parent->GetScene() : platform::Engine::Current().GetScene();
        obj = platform::TemplateLibrary::Global().Instantiate(*tpl, scene, parent);
        if (!obj) {
            platform::Log::Error("ObjectPool: template " + name + " gave no object");
            return nullptr;
        }
    }
    // Recycle uses this name as the queue key, so renaming a node in use would send it to another
    // queue.
    obj->SetName(key);
    if (isResetPos) obj->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    obj->SetActive(true);
    return obj;
}

platform::Node* ObjectPool::Get(const std::string& path, const std::string& name, bool isResetPos) {
    return GetGO(path, name, GetTrans(), isResetPos);
}

platform::Node* ObjectPool::Get(const std::string& name, platform::Node* parent, bool isResetPos) {
    return GetGO({}, name, parent, isResetPos);
}

platform::Node* ObjectPool::Get(const std::string& name, bool isResetPos) {
    return GetGO({}, name, GetTrans(), isResetPos);
}

void ObjectPool::Recycle(platform::Node* object, bool isResetParent) {
    if (!object || object->IsDestroyed()) {
        platform::Log::Error("ObjectPool: Recycle of a missing object");
        return;
    }
    // Pushing at the back while GetGO takes from the front makes reuse oldest first.
    poolDic[object->Name()].push_back({object, AliveToken(object)});
    if (isResetParent) object->SetParent(GetTrans(), true);
    object->SetActive(false);
}

// Forgotten nodes remain in the scene, hidden, and the pool node is kept.
void ObjectPool::Clear() {
    poolDic.clear();
    GODic.clear();
}

// Counts live tokens without removing dead entries, so the result can be smaller than the queue.
size_t ObjectPool::PooledCount(const std::string& key) const {
    auto it = poolDic.find(key);
    if (it == poolDic.end()) return 0;
    size_t n = 0;
    for (const Entry& e : it->second)
        if (!e.alive.expired()) ++n;
    return n;
}

}  // namespace game
