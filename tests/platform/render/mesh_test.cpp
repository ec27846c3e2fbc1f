// The unit meshes: closed low-poly solids of the documented size, with
// outward face normals that agree with the winding, and shape matrices that
// turn the unit mesh into the size and axis a template asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh.h"
#include "platform/render/mesh_shape.h"

namespace platform {
namespace {

// One mesh kind with the box it should fill. roundTolerance says how far short of that box a shape
// may fall, since the corners of a faceted circle need not reach all four sides; overshoot is held
// to 1e-4 whatever its value.
struct MeshCase {
    const char* name;
    MeshKind kind;
    glm::vec3 min, max;
    bool solid;  // closed around the origin: every normal points away from it
    float roundTolerance = 1e-4f;
};

class MeshGeneratorTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshGeneratorTest, SizeNormalsAndWinding) {
    const MeshCase& c = GetParam();
    const MeshData m = MakeMesh(c.kind);
    ASSERT_GT(m.TriangleCount(), 0u);
    // Meshes carry no index list: three vertices in a row make one triangle.
    ASSERT_EQ(m.vertices.size() % 3, 0u);
    glm::vec3 lo, hi;
    MeshBounds(m, lo, hi);
    for (int i = 0; i < 3; ++i) {
        // Round shapes touch their box only at some of their corners.
        EXPECT_NEAR(lo[i], c.min[i], c.roundTolerance) << c.name << " axis " << i;
        EXPECT_NEAR(hi[i], c.max[i], c.roundTolerance) << c.name << " axis " << i;
        // The loose check above also lets a shape stick out, so this pair forbids that. With a
        // tolerance of 0.06, a low side of -0.45 passes both checks, while -0.51 passes the first
        // and fails here.
        EXPECT_GE(lo[i], c.min[i] - 1e-4f) << c.name << " axis " << i;
        EXPECT_LE(hi[i], c.max[i] + 1e-4f) << c.name << " axis " << i;
    }
    float area = 0.f;
    for (size_t t = 0; t < m.vertices.size(); t += 3) {
        const MeshVertex &a = m.vertices[t], &b = m.vertices[t + 1], &d = m.vertices[t + 2];
        // The cross product serves twice: its length is double the triangle's area, and its
        // direction is the side from which the corners run counter-clockwise, which has to be the
        // side of the stored normal.
        const glm::vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
        area += glm::length(cross) * 0.5f;
        // Measuring one normal is enough, as the other two must equal it exactly (flat shading).
        ASSERT_NEAR(glm::length(a.normal), 1.f, 1e-4f) << c.name << " triangle " << t / 3;
        EXPECT_GT(glm::dot(cross, a.normal), 0.f) << c.name << " triangle " << t / 3 << " winds against its normal";
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.normal, d.normal);
        if (c.solid) {
            const glm::vec3 centroid = (a.position + b.position + d.position) / 3.f;
            EXPECT_GT(glm::dot(centroid, a.normal), 0.f) << c.name << " triangle " << t / 3 << " faces inwards";
        }
    }
    // The unit squares have area 1 and a round disc of diameter 1 has just under 0.79, so 0.5
    // catches lost faces without depending on the segment count.
    EXPECT_GT(area, 0.5f) << c.name;
}

// The flat shapes cannot be marked solid: their plane passes through the origin, so centroid and
// normal give a dot product of 0, which fails the "greater than 0" check. The names become test
// name suffixes, where gtest accepts no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MeshGeneratorTest,
    ::testing::Values(MeshCase{"box", MeshKind::Box, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      MeshCase{"cylinder", MeshKind::Cylinder, glm::vec3(-0.5f), glm::vec3(0.5f), true, 0.06f},
                      MeshCase{"cone", MeshKind::Cone, glm::vec3(-0.5f), glm::vec3(0.5f), false, 0.06f},
                      MeshCase{"sphere", MeshKind::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true, 0.06f},
                      MeshCase{"plane", MeshKind::Plane, {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, false},
                      MeshCase{"roundedbox", MeshKind::RoundedBox, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      MeshCase{"disc", MeshKind::Disc, {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, false},
                      MeshCase{"quad", MeshKind::Quad, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshGeneratorTest, ClosedSolidsHaveEveryEdgeTwice) {
    // A hole or a doubled face would leave an edge used once (or three times).
    for (const MeshData& m : {MakeBox(), MakeCylinder(7), MakeCone(5), MakeSphere(4, 6), MakeRoundedBox(0.2f)}) {
        // Triangles do not share vertices, so an edge is identified by the positions of its two
        // ends, and the count is the number of triangles using it.
        std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
        auto key = [](const glm::vec3& p) {
            // Rounding to a grid of 1e-4 (0.5 becomes 5000) lets corners that were computed
            // separately and differ in the last float digits count as the same point.
            return std::make_tuple(static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
                                   static_cast<int>(std::lround(p.z * 1e4f)));
        };
        for (size_t t = 0; t < m.vertices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                auto a = key(m.vertices[t + static_cast<size_t>(e)].position);
                // The modulo closes the triangle: for e = 2 it pairs corner 2 with corner 0.
                auto b = key(m.vertices[t + static_cast<size_t>((e + 1) % 3)].position);
                // Neighbouring faces run along their common edge in opposite directions; sorting
                // the ends makes both land on one key.
                if (b < a) std::swap(a, b);
                ++edges[{a, b}];
            }
        for (const auto& [edge, count] : edges) ASSERT_EQ(count, 2) << "an edge is used " << count << " times";
    }
}

TEST(MeshGeneratorTest, DetailParametersAreClamped) {
    // Each segment has two side triangles and one in either cap, so 8 segments give 32.
    EXPECT_EQ(MakeCylinder(8).TriangleCount(), 8u * 4u);
    // Fewer than three segments cannot enclose a volume, so 1 is raised to 3.
    EXPECT_EQ(MakeCylinder(1).TriangleCount(), MakeCylinder(3).TriangleCount());
    EXPECT_EQ(MakeCone(6).TriangleCount(), 12u);
    EXPECT_EQ(MakeRoundedBox(0.f).TriangleCount(), MakeBox().TriangleCount());
    // Only the triangle counts are compared here, not the corner positions.
    EXPECT_EQ(MakeRoundedBox(0.9f).TriangleCount(), MakeRoundedBox(0.3f).TriangleCount());
    MeshKind kind;
    EXPECT_TRUE(ParseMeshKind("cylinder", kind));
    EXPECT_EQ(kind, MeshKind::Cylinder);
    EXPECT_FALSE(ParseMeshKind("teapot", kind));
}

TEST(MeshShapeTest, ShapeMatrixAppliesSizeAxisAndOffset) {
    struct Case {
        const char* mesh;
        const char* axis;
        glm::vec3 unitPoint;  // on the unit mesh
        glm::vec3 expected;   // in the node's frame
    };
    // All cases share the same size, radius, height and offset, so they also show which of these a
    // mesh uses. For the box, 0.5 * (2, 18, 6) + (2, -9, 0) gives (3, 0, 3). The sphere ignores
    // size: its unit diameter is scaled by twice the radius, so 0.5 becomes 1.5.
    const Case cases[] = {
        {"box", "y", {0.5f, 0.5f, 0.5f}, {2.f + 1.f, -9.f + 9.f, 3.f}},        // size (2, 18, 6), offset (2, -9, 0)
        {"cylinder", "y", {0.f, 0.5f, 0.f}, {2.f, -9.f + 2.5f, 0.f}},          // height 5 along y
        {"cylinder", "x", {0.f, 0.5f, 0.f}, {2.f + 2.5f, -9.f, 0.f}},          // laid along x
        {"cylinder", "z", {0.f, 0.5f, 0.f}, {2.f, -9.f, 2.5f}},                // laid along z
        {"cone", "y", {0.5f, -0.5f, 0.f}, {2.f + 1.5f, -9.f - 2.5f, 0.f}},     // radius 1.5
        {"sphere", "y", {0.f, 0.f, 0.5f}, {2.f, -9.f, 1.5f}},                  // radius 1.5
        {"plane", "y", {0.5f, 0.f, 0.5f}, {2.f + 1.f, -9.f, 3.f}},             // size x / z
    };
    for (const Case& c : cases) {
        MeshShape s;
        s.mesh = c.mesh;
        s.axis = c.axis;
        s.size = {2.f, 18.f, 6.f};
        s.radius = 1.5f;
        s.height = 5.f;
        s.offset = {2.f, -9.f, 0.f};
        // The fourth component of 1 marks a point; with 0 the offset would drop out.
        const glm::vec3 p = glm::vec3(s.ShapeMatrix() * glm::vec4(c.unitPoint, 1.f));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.expected[i], 1e-4f) << c.mesh << "/" << c.axis << " axis " << i;
    }
}

}  // namespace
}  // namespace platform
