/*
 * Answers ray, box-overlap and bounds questions for box, sphere and triangle-mesh colliders placed
 * by their node's transform. Box and mesh rays move into local space with their direction left
 * unnormalised, so t still counts world units; normals return through WorldNormal. Sphere tests
 * stay in world space. A collider joins the engine's physics world on enable and leaves it on
 * disable or destruction. The world learns of a new mesh through NotifyShapeChanged and of edited
 * box or sphere fields by comparing ShapeSignature values. SetMesh filters the indices before
 * BuildTree because the tree and mesh queries index vertices unchecked.
 */
#include "platform/physics/colliders.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"

namespace platform {
namespace {

// World-space normal of a local-space face normal (inverse transpose of the linear part).
glm::vec3 WorldNormal(const glm::mat4& worldToLocal, const glm::vec3& localNormal) {
    // worldToLocal is already the inverse, so a transpose is all that is left to do. Under a scale
    // of (2, 1, 1) the local normal (1, 1, 0) becomes (0.5, 1, 0) before normalising: it leans
    // away from the stretched axis, as a surface normal has to.
    const glm::mat3 inv(worldToLocal);
    const glm::vec3 n = glm::transpose(inv) * localNormal;
    const float len = glm::length(n);
    // A zero-length normal cannot be normalised; straight up stands in so that callers still get a
    // unit vector.
    return len > 0.f ? n / len : glm::vec3(0.f, 1.f, 0.f);
}

Bounds TransformBounds(const glm::mat4& m, const Bounds& local) {
    // The infinite negative extents of an empty box would become NaN against a zero matrix entry,
    // so it goes back untransformed.
    if (local.IsEmpty()) return local;
    // Arvo's method: the world box of a transformed box from the absolute linear part.
    const glm::vec3 c = glm::vec3(m * glm::vec4(local.center, 1.f));
    glm::vec3 e(0.f);
    // Half sizes (1, 1, 1) turned 45 degrees about y give x = 0.707 + 0 + 0.707 = 1.414, while y
    // stays 1.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * local.extents[col];
    return {c, e};
}

// Ray (already in local space, direction not normalised so t stays in world units) against a triangle.
bool RayTriangle(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 float& t) {
    // Möller-Trumbore: solves o + t*d = a + u*e1 + v*e2 by Cramer's rule.
    const glm::vec3 e1 = b - a;
    const glm::vec3 e2 = c - a;
    const glm::vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // A determinant near zero means the ray is parallel to the plane or the triangle has no area.
    // The sign is ignored, so both windings can be hit.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.f / det;
    const glm::vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    // u and v weight the two edges; the point is inside when neither is negative and u + v is at
    // most 1. u = 0.7 with v = 0.4 lies beyond the edge opposite a.
    if (u < 0.f || u > 1.f) return false;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.f || u + v > 1.f) return false;
    t = glm::dot(e2, q) * inv;
    return t >= 0.f;
}

// Separating-axis test of a triangle against an axis-aligned box (centre c, half sizes h).
bool TriangleBox(glm::vec3 v0, glm::vec3 v1, glm::vec3 v2, const glm::vec3& c, const glm::vec3& h) {
    // With the box centred on the origin, its projection on an axis is the symmetric range [-r, r]
    // used in the test below.
    v0 -= c;
    v1 -= c;
    v2 -= c;
    const glm::vec3 f[3] = {v1 - v0, v2 - v1, v0 - v2};
    const glm::vec3 axesBox[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto separated = [&](const glm::vec3& axis) {
        // An edge parallel to a box axis gives a cross product near zero, which is no direction at
        // all. It counts as not separating and leaves the decision to the other axes.
        if (glm::dot(axis, axis) < 1e-12f) return false;
        const float p0 = glm::dot(v0, axis), p1 = glm::dot(v1, axis), p2 = glm::dot(v2, axis);
        const float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        // The comparisons are strict, so a triangle that merely touches the box counts as
        // overlapping.
        return std::max({p0, p1, p2}) < -r || std::min({p0, p1, p2}) > r;
    };
    // Thirteen axes settle a triangle against a box: nine edge cross products, three box axes and
    // the triangle's normal. One gap is enough to prove them apart.
    for (const auto& u : axesBox)
        for (const auto& e : f)
            if (separated(glm::cross(u, e))) return false;
    for (const auto& u : axesBox)
        if (separated(u)) return false;
    return !separated(glm::cross(f[0], f[1]));
}

}  // namespace

// --------------------------------------------------------------------------- Collider

Collider::~Collider() {
    // The world keeps a pointer to this object, so it must be dropped before the memory goes. The
    // derived part is already destroyed here, so Remove must not call the shape's virtual methods.
    if (m_world) m_world->Remove(this);
}

void Collider::OnEnable() {
    // Without a current engine the collider stays unregistered until a later OnEnable.
    if (!m_world && Engine::HasCurrent()) Engine::Current().Physics().Add(this);
}

void Collider::OnDisable() {
    if (m_world) m_world->Remove(this);
}

void Collider::NotifyShapeChanged() {
    if (m_world) m_world->MarkDirty(this);
}

// --------------------------------------------------------------------------- BoxCollider

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Node& node = *GetNode();
    const glm::mat4& toLocal = node.WorldToLocalMatrix();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.f)) - center;
    // w = 0 keeps the translation out of the direction. Under a node scale of 2, d is 0.5 long, so
    // a face 2 local units away is met at t = 4, its world distance.
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.f));
    // A negative size counts by its magnitude; otherwise -h would lie above h and the slab bounds
    // would be reversed.
    const glm::vec3 h = glm::abs(size) * 0.5f;
    float t0 = 0.f, t1 = 0.f;
    if (!RayBoxSlab(o, SafeInverse(d), -h, h, t0, t1)) return false;
    if (t0 < 0.f || t0 > maxDistance) return false;  // starts inside, or too far
    // The face entered is the axis whose slab bound t0.
    glm::vec3 p = o + d * t0;
    // On the face that was struck |p| / h is about 1, and it is smaller on the other axes unless
    // the point is on an edge. With h = (2, 0.5, 2) and p = (1, 0.5, 0) the ratios are 0.5, 1 and
    // 0, so y wins. A flat axis counts as 1 to avoid dividing by zero.
    int axis = 0;
    float best = -1.f;
    for (int a = 0; a < 3; ++a) {
        const float k = h[a] > 0.f ? std::fabs(p[a]) / h[a] : 1.f;
        if (k > best) {
            best = k;
            axis = a;
        }
    }
    glm::vec3 n(0.f);
    n[axis] = p[axis] >= 0.f ? 1.f : -1.f;
    hit.distance = t0;
    hit.point = ray.origin + ray.direction * t0;
    hit.normal = WorldNormal(toLocal, n);
    return true;
}

bool BoxCollider::Overlaps(const Bounds& box) const {
    // Separating axes between the query box (world axes) and the oriented box.
    const glm::mat4& m = GetNode()->LocalToWorldMatrix();
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.f)) - box.center;
    glm::vec3 u[3];
    glm::vec3 b;
    // The length of a matrix column is that axis's world scale, so u keeps the direction and b the
    // world half size. A collapsed axis gets zero for both.
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 col(m[i]);
        const float len = glm::length(col);
        u[i] = len > 0.f ? col / len : glm::vec3(0.f);
        b[i] = len * std::fabs(size[i]) * 0.5f;
    }
    const glm::vec3& a = box.extents;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = u[j][i];
            // The small addition stops rounding from reporting a false gap when two edges are
            // almost parallel and their cross product nearly vanishes.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    // World axes first: the boxes are apart when the centre distance exceeds the sum of both
    // projected half sizes.
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(c[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::fabs(glm::dot(c, u[j])) > ra + b[j]) return false;
    }
    // The last nine axes are world axis i crossed with box axis j. For i = j = 0 that is (0, -u.z,
    // u.y) of the first box axis, hence the distance |c[2] * R[1][0] - c[1] * R[2][0]|.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            const float t = std::fabs(c[i2] * R[i1][j] - c[i1] * R[i2][j]);
            if (t > ra + rb) return false;
        }
    return true;
}

Bounds BoxCollider::ComputeWorldBounds() const {
    return TransformBounds(GetNode()->LocalToWorldMatrix(), Bounds{center, glm::abs(size) * 0.5f});
}

// A field that affects the shape has to be listed here, or editing it would go unnoticed by the
// world's comparison.
Collider::ShapeKey BoxCollider::ShapeSignature() const { return {center.x, center.y, center.z, size.x, size.y, size.z}; }

// --------------------------------------------------------------------------- SphereCollider

namespace {
// The shape stays a sphere under uneven scale: radius 0.5 with scale (1, -3, 2) gives 1.5.
float SphereWorldRadius(const Node& node, float radius) {
    const glm::vec3 s = glm::abs(node.LossyScale());
    return std::fabs(radius) * std::max({s.x, s.y, s.z});
}
}  // namespace

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Node& node = *GetNode();
    const glm::vec3 c = node.TransformPoint(center);
    const float r = SphereWorldRadius(node, radius);
    const glm::vec3 oc = ray.origin - c;
    const float cc = glm::dot(oc, oc) - r * r;
    if (cc < 0.f) return false;  // starts inside
    // The direction has unit length, so the quadratic is t² + 2bt + cc = 0 and its smaller root is
    // the entry. Aimed at the centre of a unit sphere from 5 away: b = -5, cc = 24, disc = 1, t =
    // 4.
    const float b = glm::dot(oc, ray.direction);
    const float disc = b * b - cc;
    if (disc < 0.f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.f || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = r > 0.f ? (hit.point - c) / r : -ray.direction;
    return true;
}

bool SphereCollider::Overlaps(const Bounds& box) const {
    const Node& node = *GetNode();
    const glm::vec3 c = node.TransformPoint(center);
    const float r = SphereWorldRadius(node, radius);
    // q is the point of the box nearest the centre; it equals c when the centre is inside, giving
    // distance zero.
    const glm::vec3 q = glm::clamp(c, box.Min(), box.Max());
    const glm::vec3 d = q - c;
    return glm::dot(d, d) <= r * r;
}

Bounds SphereCollider::ComputeWorldBounds() const {
    const Node& node = *GetNode();
    return {node.TransformPoint(center), glm::vec3(SphereWorldRadius(node, radius))};
}

Collider::ShapeKey SphereCollider::ShapeSignature() const { return {center.x, center.y, center.z, radius}; }

// --------------------------------------------------------------------------- MeshCollider

struct MeshCollider::TreeNode {
    // The box is in mesh-local space. Queries recognise a leaf by a count above zero.
    glm::vec3 lo{0.f}, hi{0.f};
    int left = -1;   // inner node: children left and left + 1... stored explicitly
    int right = -1;
    int first = 0;   // leaf: range in m_triOrder
    int count = 0;
};

// Constructor and destructor are defined after TreeNode because the vector of nodes needs the
// complete type.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    m_vertices = std::move(vertices);
    m_indices.clear();
    m_indices.reserve(indices.size() - indices.size() % 3);
    size_t dropped = 0;
    // Seven indices give two triangles and one trailing index. Writing i + 2 on the left avoids
    // the unsigned wrap that size() - 2 would have on a short list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= m_vertices.size() || indices[i + 1] >= m_vertices.size() || indices[i + 2] >= m_vertices.size()) {
            ++dropped;
            continue;
        }
        m_indices.insert(m_indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (dropped > 0 || indices.size() % 3 != 0) {
        const std::string where = GetNode() ? GetNode()->Path() : std::string("(no node)");
        Log::Error("MeshCollider " + where + ": dropped " + std::to_string(dropped) +
                   " triangle(s) with an index out of range and " + std::to_string(indices.size() % 3) +
                   " trailing index(es)");
    }
    // The version is the mesh's shape signature, so it has to change with the contents. The tree
    // comes before the notification so that m_localBounds is current when the world measures the
    // collider.
    ++m_version;
    BuildTree();
    NotifyShapeChanged();
}

void MeshCollider::ClearMesh() { SetMesh({}, {}); }

void MeshCollider::BuildTree() {
    m_tree.clear();
    m_triOrder.resize(TriangleCount());
    std::iota(m_triOrder.begin(), m_triOrder.end(), 0u);
    // An empty mesh keeps this empty box and an empty tree, on which both queries return false at
    // once.
    m_localBounds = Bounds::Empty();
    if (m_triOrder.empty()) return;
    std::vector<glm::vec3> centroid(TriangleCount());
    std::vector<glm::vec3> triLo(TriangleCount()), triHi(TriangleCount());
    for (size_t t = 0; t < TriangleCount(); ++t) {
        const glm::vec3& a = m_vertices[m_indices[3 * t]];
        const glm::vec3& b = m_vertices[m_indices[3 * t + 1]];
        const glm::vec3& c = m_vertices[m_indices[3 * t + 2]];
        triLo[t] = glm::min(a, glm::min(b, c));
        triHi[t] = glm::max(a, glm::max(b, c));
        centroid[t] = (a + b + c) / 3.f;
    }
    // A binary tree over n triangles with no empty leaf has at most 2n - 1 nodes.
    m_tree.reserve(2 * TriangleCount());
    // Iterative median split on the widest centroid axis; leaves of up to 4 triangles.
    struct Job {
        int node, first, count;
    };
    std::vector<Job> jobs;
    m_tree.push_back({});
    jobs.push_back({0, 0, static_cast<int>(m_triOrder.size())});
    while (!jobs.empty()) {
        const Job job = jobs.back();
        jobs.pop_back();
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        glm::vec3 clo = lo, chi = hi;
        for (int i = job.first; i < job.first + job.count; ++i) {
            const uint32_t t = m_triOrder[static_cast<size_t>(i)];
            lo = glm::min(lo, triLo[t]);
            hi = glm::max(hi, triHi[t]);
            clo = glm::min(clo, centroid[t]);
            chi = glm::max(chi, centroid[t]);
        }
        TreeNode& node = m_tree[static_cast<size_t>(job.node)];
        node.lo = lo;
        node.hi = hi;
        const glm::vec3 ext = chi - clo;
        // Triangles whose centroids all coincide cannot be divided by position, so they form one
        // leaf whatever their number.
        if (job.count <= 4 || std::max({ext.x, ext.y, ext.z}) <= 0.f) {
            node.first = job.first;
            node.count = job.count;
            continue;
        }
        const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
        // nth_element puts the median in place without a full sort. Ten triangles split into 5 and
        // 5, then each half into 2 and 3: seven nodes, four of them leaves.
        const int mid = job.first + job.count / 2;
        std::nth_element(m_triOrder.begin() + job.first, m_triOrder.begin() + mid,
                         m_triOrder.begin() + job.first + job.count,
                         [&](uint32_t a, uint32_t b) { return centroid[a][axis] < centroid[b][axis]; });
        const int left = static_cast<int>(m_tree.size());
        m_tree.push_back({});
        m_tree.push_back({});
        // Addressed by index because a push_back that reallocates would leave the reference `node`
        // dangling.
        m_tree[static_cast<size_t>(job.node)].left = left;
        m_tree[static_cast<size_t>(job.node)].right = left + 1;
        jobs.push_back({left, job.first, mid - job.first});
        jobs.push_back({left + 1, mid, job.first + job.count - mid});
    }
    m_localBounds = Bounds::FromMinMax(m_tree[0].lo, m_tree[0].hi);
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (m_tree.empty()) return false;
    const Node& node = *GetNode();
    const glm::mat4& toLocal = node.WorldToLocalMatrix();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.f));
    const glm::vec3 inv = SafeInverse(d);
    float best = maxDistance;
    int bestTri = -1;
    // Halving the count at each split keeps the tree shallow: a million triangles need about 18
    // levels, and a depth-first walk holds roughly one waiting node per level.
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const TreeNode& n = m_tree[static_cast<size_t>(stack[--top])];
        float t0, t1;
        // Skips boxes that the ray misses, that lie behind it, or that start beyond the nearest
        // hit so far.
        if (!RayBoxSlab(o, inv, n.lo, n.hi, t0, t1) || t1 < 0.f || t0 > best) continue;
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const uint32_t t = m_triOrder[static_cast<size_t>(i)];
                float dist;
                if (RayTriangle(o, d, m_vertices[m_indices[3 * t]], m_vertices[m_indices[3 * t + 1]],
                                m_vertices[m_indices[3 * t + 2]], dist) &&
                    dist <= best) {
                    best = dist;
                    bestTri = static_cast<int>(t);
                }
            }
        } else if (top + 2 <= 64) {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
    if (bestTri < 0) return false;
    const size_t t = static_cast<size_t>(bestTri);
    const glm::vec3& a = m_vertices[m_indices[3 * t]];
    const glm::vec3& b = m_vertices[m_indices[3 * t + 1]];
    const glm::vec3& c = m_vertices[m_indices[3 * t + 2]];
    glm::vec3 n = WorldNormal(toLocal, glm::cross(b - a, c - a));
    if (glm::dot(n, ray.direction) > 0.f) n = -n;  // two-sided: face the ray
    hit.distance = best;
    hit.point = ray.origin + ray.direction * best;
    hit.normal = n;
    return true;
}

bool MeshCollider::Overlaps(const Bounds& box) const {
    if (m_tree.empty()) return false;
    const Node& node = *GetNode();
    const glm::mat4& toWorld = node.LocalToWorldMatrix();
    // The local box encloses the turned query box and serves for pruning only. Leaf triangles are
    // taken out to world space instead, where the query box is axis-aligned and TriangleBox
    // applies.
    const Bounds local = TransformBounds(node.WorldToLocalMatrix(), box);
    const glm::vec3 llo = local.Min(), lhi = local.Max();
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const TreeNode& n = m_tree[static_cast<size_t>(stack[--top])];
        if (n.hi.x < llo.x || n.lo.x > lhi.x || n.hi.y < llo.y || n.lo.y > lhi.y || n.hi.z < llo.z || n.lo.z > lhi.z)
            continue;
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const uint32_t t = m_triOrder[static_cast<size_t>(i)];
                const glm::vec3 a = glm::vec3(toWorld * glm::vec4(m_vertices[m_indices[3 * t]], 1.f));
                const glm::vec3 b = glm::vec3(toWorld * glm::vec4(m_vertices[m_indices[3 * t + 1]], 1.f));
                const glm::vec3 c = glm::vec3(toWorld * glm::vec4(m_vertices[m_indices[3 * t + 2]], 1.f));
                if (TriangleBox(a, b, c, box.center, box.extents)) return true;
            }
        } else if (top + 2 <= 64) {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
    return false;
}

Bounds MeshCollider::ComputeWorldBounds() const {
    return TransformBounds(GetNode()->LocalToWorldMatrix(), m_localBounds);
}

Collider::ShapeKey MeshCollider::ShapeSignature() const { return {static_cast<float>(m_version)}; }

}  // namespace platform
