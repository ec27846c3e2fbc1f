/*
 * Compares points by world position in several fill orders and sorts nodes with a chosen one. Sort
 * reads the positions once, orders the copies and writes the nodes back into the same vector.
 */
#include "world/sand_point_order.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/node.h"

namespace game {

int SandPointOrder::NearFirst(const glm::vec3& a, const glm::vec3& b) {
    if (a.z != b.z) return a.z < b.z ? -1 : 1;
    // At equal z the outer point goes first: x -30 comes before x 10, while -30 and 30 tie and
    // keep their input order.
    const float ax = std::fabs(a.x), bx = std::fabs(b.x);
    if (ax != bx) return ax > bx ? -1 : 1;
    return 0;
}

int SandPointOrder::XUp(const glm::vec3& a, const glm::vec3& b) {
    if (a.x != b.x) return a.x < b.x ? -1 : 1;
    if (a.z != b.z) return a.z > b.z ? -1 : 1;
    return 1;
}

int SandPointOrder::XDown(const glm::vec3& a, const glm::vec3& b) {
    if (a.x != b.x) return a.x > b.x ? -1 : 1;
    if (a.z != b.z) return a.z > b.z ? -1 : 1;
    return 1;
}

int SandPointOrder::ZDownXUp(const glm::vec3& a, const glm::vec3& b) {
    if (a.z != b.z) return a.z > b.z ? -1 : 1;
    // Equal points give -1 in both directions. Sort asks both ways and treats such a pair as tied;
    // used directly in std::sort, this result would break the ordering rules.
    return a.x <= b.x ? -1 : 1;
}

int SandPointOrder::ZDownXDown(const glm::vec3& a, const glm::vec3& b) {
    if (a.z != b.z) return a.z > b.z ? -1 : 1;
    if (a.x != b.x) return a.x > b.x ? -1 : 1;
    return 1;
}

void SandPointOrder::Sort(std::vector<platform::Node*>& nodes, Compare compare) {
    struct Item {
        platform::Node* node;
        glm::vec3 pos;
    };
    std::vector<Item> items;
    items.reserve(nodes.size());
    // Holding each position beside its node spares the comparator repeated node lookups.
    for (platform::Node* n : nodes) items.push_back({n, n->Position()});
    // "a before b" only when the comparison says so one way and not the other,
    // which makes every comparison above a strict weak order.
    std::stable_sort(items.begin(), items.end(), [compare](const Item& a, const Item& b) {
        return compare(a.pos, b.pos) < 0 && !(compare(b.pos, a.pos) < 0);
    });
    for (size_t i = 0; i < items.size(); ++i) nodes[i] = items[i].node;
}

}  // namespace game
