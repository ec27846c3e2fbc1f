/*
 * Generates the built-in meshes as plain triangle lists, three vertices per triangle with no index
 * buffer, all within -0.5 to 0.5 on each axis. The generators pass their corners to AddTri,
 * directly or through AddQuad, and it settles normal and winding, so they need not care which way
 * round they list a face. Vertices are not shared between triangles, which gives every triangle
 * its own flat normal. ParseMeshKind and MakeMesh lead from a name to a kind and from a kind to
 * its vertices.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace platform {
namespace {

// Adds a triangle with its face normal, turned so the normal points away
// from `inside` (every generated solid is convex around its centre).
void AddTri(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
            const glm::vec3& inside = glm::vec3(0.f)) {
    // The cross product follows the order of the corners, so its sign shows the winding. For the
    // box's -z face it gives (0, 0, 1) while the face centre has z = -0.5; the dot product is
    // negative, so two corners swap along with their UVs and the normal becomes (0, 0, -1).
    // Triangles thus end up counter-clockwise seen from outside.
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate (a pole of the sphere)
    n /= len;
    if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    m.vertices.push_back({a, n, ua});
    m.vertices.push_back({b, n, ub});
    m.vertices.push_back({c, n, uc});
}

// The corners must run around the edge, in either direction, because the quad is split along a-c.
// A crossed order would give overlapping triangles. The UVs run from (0, 0) at `a` to (1, 1) at
// `c`.
void AddQuad(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
             const glm::vec3& inside = glm::vec3(0.f)) {
    AddTri(m, a, b, c, {0, 0}, {1, 0}, {1, 1}, inside);
    AddTri(m, a, c, d, {0, 0}, {1, 1}, {0, 1}, inside);
}

glm::vec3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

}  // namespace

// Names must match exactly, including case. An unknown name returns false and leaves `kind`
// unchanged; MeshKind::Quad has no name here.
bool ParseMeshKind(std::string_view name, MeshKind& kind) {
    struct Entry {
        std::string_view name;
        MeshKind kind;
    };
    static constexpr Entry kNames[] = {{"box", MeshKind::Box},           {"cube", MeshKind::Box},
                                       {"cylinder", MeshKind::Cylinder}, {"cone", MeshKind::Cone},
                                       {"sphere", MeshKind::Sphere},     {"plane", MeshKind::Plane},
                                       {"roundedbox", MeshKind::RoundedBox}, {"rounded", MeshKind::RoundedBox},
                                       {"disc", MeshKind::Disc}};
    for (const Entry& e : kNames)
        if (e.name == name) {
            kind = e.kind;
            return true;
        }
    return false;
}

MeshData MakeBox() {
    MeshData m;
    const float h = 0.5f;
    const glm::vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    AddQuad(m, p[0], p[1], p[2], p[3]);  // -z
    AddQuad(m, p[5], p[4], p[7], p[6]);  // +z
    AddQuad(m, p[4], p[0], p[3], p[7]);  // -x
    AddQuad(m, p[1], p[5], p[6], p[2]);  // +x
    AddQuad(m, p[3], p[2], p[6], p[7]);  // +y
    AddQuad(m, p[4], p[5], p[1], p[0]);  // -y
    return m;
}

// Each step adds one wall quad and a triangle in each cap, 4 triangles in all, so 4 sides give 16
// triangles or 48 vertices. Fewer than 3 sides would enclose no volume, hence the minimum.
MeshData MakeCylinder(int sides) {
    sides = std::max(sides, 3);
    MeshData m;
    const float step = glm::two_pi<float>() / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        const glm::vec3 b0 = Ring(a0, 0.5f, -0.5f), b1 = Ring(a1, 0.5f, -0.5f);
        const glm::vec3 t0 = Ring(a0, 0.5f, 0.5f), t1 = Ring(a1, 0.5f, 0.5f);
        AddQuad(m, b0, b1, t1, t0);
        AddTri(m, {0, 0.5f, 0}, t0, t1, {0.5f, 0.5f}, {0, 0}, {1, 0});
        AddTri(m, {0, -0.5f, 0}, b1, b0, {0.5f, 0.5f}, {0, 0}, {1, 0});
    }
    return m;
}

MeshData MakeCone(int sides) {
    sides = std::max(sides, 3);
    MeshData m;
    const float step = glm::two_pi<float>() / static_cast<float>(sides);
    // The cone's centre of mass lies below mid-height; test faces against it.
    const glm::vec3 inside(0.f, -0.25f, 0.f);
    for (int i = 0; i < sides; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        const glm::vec3 b0 = Ring(a0, 0.5f, -0.5f), b1 = Ring(a1, 0.5f, -0.5f);
        AddTri(m, {0, 0.5f, 0}, b0, b1, {0.5f, 1}, {0, 0}, {1, 0}, inside);
        // The base centre is at y = -0.5, below the inside point at -0.25, so the base faces down.
        AddTri(m, {0, -0.5f, 0}, b1, b0, {0.5f, 0.5f}, {0, 0}, {1, 0}, inside);
    }
    return m;
}

MeshData MakeSphere(int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    MeshData m;
    // Row 0 is the top pole and row `rings` the bottom one; `s` goes around the y axis. With 2
    // rings, row 1 is the equator at radius 0.5.
    auto point = [&](int r, int s) {
        const float theta = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) * 0.5f;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            const glm::vec2 uv(static_cast<float>(s) / static_cast<float>(segments),
                               static_cast<float>(r) / static_cast<float>(rings));
            // In the first row `a` and `b` are both the top pole, and in the last `c` and `d` meet
            // at the bottom one, so each of those cells needs just one triangle. All three corners
            // carry the cell's UV, so a cell takes a single point of a texture.
            if (r > 0) AddTri(m, a, b, c, uv, uv, uv);
            if (r < rings - 1) AddTri(m, a, c, d, uv, uv, uv);
        }
    return m;
}

MeshData MakePlane() {
    MeshData m;
    const glm::vec3 a(-0.5f, 0, -0.5f), b(0.5f, 0, -0.5f), c(0.5f, 0, 0.5f), d(-0.5f, 0, 0.5f);
    // A flat sheet has no inside of its own; a point below it makes the face look up, towards +y.
    AddQuad(m, a, b, c, d, {0.f, -1.f, 0.f});
    return m;
}

MeshData MakeRoundedBox(float bevel) {
    // At a bevel of 0.5 the inner offset would be 0 and the six faces would shrink to points, so
    // it stops short of that. Zero or less gives the plain box.
    bevel = std::clamp(bevel, 0.f, 0.49f);
    if (bevel <= 0.f) return MakeBox();
    // The 24 corner points of a box with every edge chamfered: each corner of
    // the cube yields three points, one pulled in along each pair of axes.
    MeshData m;
    const float h = 0.5f, i = 0.5f - bevel;
    // Puts the point on the cube face of `axis` and pulls the other two coordinates in. With a
    // bevel of 0.1, corner(1, 1, 1, 0) is (0.5, 0.4, 0.4).
    auto corner = [&](int sx, int sy, int sz, int axis) {
        glm::vec3 p(sx * i, sy * i, sz * i);
        p[axis] = (axis == 0 ? sx : axis == 1 ? sy : sz) * h;
        return p;
    };
    // Six faces.
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            // The two other axes, in cyclic order: for axis 1 (y), u is 2 (z) and v is 0 (x).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 q[4];
            const int su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                int s[3];
                s[axis] = sign;
                s[u] = su[k];
                s[v] = sv[k];
                q[k] = corner(s[0], s[1], s[2], axis);
            }
            AddQuad(m, q[0], q[1], q[2], q[3]);
        }
    // Twelve edge strips.
    for (int axis = 0; axis < 3; ++axis) {
        // The edge runs along `axis`, and the signs su and sv choose one of its four parallel
        // copies. The strip joins the face of u to the face of v.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                glm::vec3 q[4];
                for (int k = 0; k < 2; ++k) {
                    int s[3];
                    s[axis] = k == 0 ? -1 : 1;
                    s[u] = su;
                    s[v] = sv;
                    q[k * 2] = corner(s[0], s[1], s[2], u);
                    q[k * 2 + 1] = corner(s[0], s[1], s[2], v);
                }
                // q[0] and q[1] lie at one end of the edge, q[2] and q[3] at the other, so the
                // last two are exchanged to walk around the outline instead of crossing it.
                AddQuad(m, q[0], q[1], q[3], q[2]);
            }
    }
    // Eight corner triangles.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2)
                AddTri(m, corner(sx, sy, sz, 0), corner(sx, sy, sz, 1), corner(sx, sy, sz, 2), {0, 0}, {1, 0},
                       {0, 1});
    return m;
}

// Lies in the xz plane and faces up, as the inside point is below it. The UVs trace a circle in
// the texture: angle 0 maps to (1, 0.5) and the centre to (0.5, 0.5).
MeshData MakeDisc(int sides) {
    sides = std::max(sides, 3);
    MeshData m;
    const float step = glm::two_pi<float>() / static_cast<float>(sides);
    for (int k = 0; k < sides; ++k) {
        const float a0 = step * static_cast<float>(k), a1 = step * static_cast<float>(k + 1);
        const glm::vec3 p0 = Ring(a0, 0.5f, 0.f), p1 = Ring(a1, 0.5f, 0.f);
        AddTri(m, {0, 0, 0}, p0, p1, {0.5f, 0.5f}, {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)},
               {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)}, {0.f, -1.f, 0.f});
    }
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    // A point on the +z side makes the quad face -z.
    const glm::vec3 inside(0.f, 0.f, 1.f);
    AddTri(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0}, {1, 0}, {1, 1}, inside);
    AddTri(m, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0}, {1, 1}, {0, 1}, inside);
    return m;
}

MeshData MakeMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return MakeBox();
        case MeshKind::Cylinder: return MakeCylinder();
        case MeshKind::Cone: return MakeCone();
        case MeshKind::Sphere: return MakeSphere();
        case MeshKind::Plane: return MakePlane();
        case MeshKind::RoundedBox: return MakeRoundedBox();
        case MeshKind::Disc: return MakeDisc();
        case MeshKind::Quad: return MakeQuad();
    }
    // Reached only by a value outside the enumerators, which then draws as a box.
    return MakeBox();
}

void MeshBounds(const MeshData& mesh, glm::vec3& min, glm::vec3& max) {
    if (mesh.vertices.empty()) {
        min = max = glm::vec3(0.f);
        return;
    }
    // Starts from a real vertex, not zero, so a mesh away from the origin does not get the origin
    // included in its bounds.
    min = max = mesh.vertices[0].position;
    for (const MeshVertex& v : mesh.vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
}

}  // namespace platform
