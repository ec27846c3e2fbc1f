// Low-poly primitive meshes for the renderer. Every generator builds a unit
// shape centred on the origin (box 1 x 1 x 1, cylinder / cone radius 0.5 and
// height 1 along y, sphere radius 0.5, plane 1 x 1 in x/z facing +y); a shape's
// real size comes from the instance transform, so one mesh serves every copy.
// Triangles are listed as loose vertices (no sharing) so each face keeps its
// own flat normal; normals point outwards and cross(b - a, c - a) agrees with them.
//   MeshData m = MakeCylinder(8);
//   for (const MeshVertex& v : m.vertices) ...
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

struct MeshVertex {
    glm::vec3 position{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    glm::vec2 uv{0.f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;  // three per triangle
    size_t TriangleCount() const { return vertices.size() / 3; }
};

enum class MeshKind { Box, Cylinder, Cone, Sphere, Plane, RoundedBox, Disc, Quad };

// "box", "cylinder", "cone", "sphere", "plane", "roundedbox" (also "rounded");
// false for any other name.
bool ParseMeshKind(std::string_view name, MeshKind& kind);

MeshData MakeBox();
// `sides` >= 3 (smaller values are raised to 3).
MeshData MakeCylinder(int sides = 10);
MeshData MakeCone(int sides = 10);
// A low-poly UV sphere: `rings` >= 2 bands from pole to pole, `segments` >= 3 around.
MeshData MakeSphere(int rings = 5, int segments = 8);
MeshData MakePlane();
// A unit box whose edges are cut off by `bevel` (0..0.5 of the side) on every side.
MeshData MakeRoundedBox(float bevel = 0.12f);
// A flat disc in x/z facing +y, radius 0.5; the centre vertex has uv (0.5, 0.5),
// the rim uv at distance 0.5 from it (blob shadows fade with that distance).
MeshData MakeDisc(int sides = 16);
// A unit quad in x/y facing -z (towards a camera looking along +z), corners ±0.5.
MeshData MakeQuad();

MeshData MakeMesh(MeshKind kind);

// Bounds of the vertices (both zero for an empty mesh).
void MeshBounds(const MeshData& mesh, glm::vec3& min, glm::vec3& max);

}  // namespace platform
