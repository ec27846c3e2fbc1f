// The orders in which sand points are filled. Each sand controller puts the
// point nodes into groups by their local (x, z), sorts every group with one of
// these comparisons over world positions (negative: a goes first) and fills
// the groups one after the other.
//   SandPointOrder::Sort(group, SandPointOrder::NearFirst);
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Node;
}

namespace game {

class SandPointOrder {
public:
    using Compare = int (*)(const glm::vec3& a, const glm::vec3& b);

    // z ascending; equal z: larger |x| first; equal |x|: 0.
    static int NearFirst(const glm::vec3& a, const glm::vec3& b);
    // x ascending; equal x: larger z first; fully equal: 1.
    static int XUp(const glm::vec3& a, const glm::vec3& b);
    // x descending; equal x: larger z first; fully equal: 1.
    static int XDown(const glm::vec3& a, const glm::vec3& b);
    // z descending; equal z: a first when a.x <= b.x.
    static int ZDownXUp(const glm::vec3& a, const glm::vec3& b);
    // z descending; equal z: x descending; fully equal: 1.
    static int ZDownXDown(const glm::vec3& a, const glm::vec3& b);

    // Sorts by the nodes' world positions. Nodes the comparison does not tell
    // apart keep their child order (the comparisons above are not all strict).
    static void Sort(std::vector<platform::Node*>& nodes, Compare compare);
};

}  // namespace game
