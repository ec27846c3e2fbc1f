/*
 * Checks the geometry of tween paths apart from any manager or scene: points and tangents at a
 * fraction of the path's length, for straight segments and for Catmull-Rom curves. Each path is
 * built from its points and then queried through const methods. Because a path keeps the place of
 * its last query, some tests compare a reused path with fresh ones bit for bit. Clamping, repeated
 * points, a single point and an empty path are covered as well.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/tween/tween_path.h"
#include "tween_fixture.h"

namespace platform {
namespace {

using tween_test::Near;

struct PathCase {
    const char* name;
    std::vector<glm::vec3> points;
    PathType type;
    float percentage;
    glm::vec3 expected;
    // Largest allowed difference per component; 0 demands the exact value, as at the ends and for
    // clamped input.
    float eps;
};

TEST(TweenPath, PointsAtPercentagesOfTheLength) {
    const std::vector<glm::vec3> straight{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const std::vector<glm::vec3> corner{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    // Unevenly spaced points on a line: a uniform curve parameter would put 50 % at x = 4.
    const std::vector<glm::vec3> uneven{{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};
    // Percentages measure distance along the path. The corner is 20 long, so 0.75 means 15: all 10
    // along x, then 5 along z. The uneven curve is allowed 0.02 of error, far less than the whole
    // unit by which a uniform parameter would miss at 50 %.
    const PathCase cases[] = {
        {"straight start", straight, PathType::CatmullRom, 0.f, {0, 0, 0}, 1e-5f},
        {"straight quarter", straight, PathType::CatmullRom, 0.25f, {2.5f, 0, 0}, 1e-4f},
        {"straight half", straight, PathType::CatmullRom, 0.5f, {5, 0, 0}, 1e-4f},
        {"straight 0.8", straight, PathType::CatmullRom, 0.8f, {8, 0, 0}, 1e-4f},
        {"straight end", straight, PathType::CatmullRom, 1.f, {10, 0, 0}, 0.f},
        {"corner quarter", corner, PathType::Linear, 0.25f, {5, 0, 0}, 1e-5f},
        {"corner half", corner, PathType::Linear, 0.5f, {10, 0, 0}, 1e-5f},
        {"corner 0.75", corner, PathType::Linear, 0.75f, {10, 0, 5}, 1e-5f},
        {"corner end", corner, PathType::Linear, 1.f, {10, 0, 10}, 0.f},
        {"uneven half", uneven, PathType::CatmullRom, 0.5f, {5, 0, 0}, 0.02f},
        {"uneven 0.3", uneven, PathType::CatmullRom, 0.3f, {3, 0, 0}, 0.02f},
        {"clamped below", corner, PathType::Linear, -1.f, {0, 0, 0}, 0.f},
        {"clamped above", corner, PathType::Linear, 2.f, {10, 0, 10}, 0.f},
    };
    for (const auto& c : cases) {
        TweenPath path(c.points, c.type);
        EXPECT_TRUE(Near(path.PointAt(c.percentage), c.expected, c.eps)) << c.name;
    }
}

TEST(TweenPath, LengthAndTangents) {
    TweenPath corner({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, PathType::Linear);
    EXPECT_FLOAT_EQ(corner.Length(), 20.f);
    // Tangents are normalized before comparing, so these checks cover direction and leave the
    // length open.
    EXPECT_TRUE(Near(glm::normalize(corner.TangentAt(0.2f)), {1, 0, 0}));
    EXPECT_TRUE(Near(glm::normalize(corner.TangentAt(0.5f)), {0, 0, 1})) << "the segment ahead at a corner";
    EXPECT_TRUE(Near(glm::normalize(corner.TangentAt(1.f)), {0, 0, 1}));

    // A curved path: the tangent points where the curve goes next.
    TweenPath arc({{0, 0, 0}, {10, 0, 10}, {20, 0, 0}}, PathType::CatmullRom);
    // Each chord is sqrt(10^2 + 10^2), about 14.14, so the curve has to be longer than about
    // 28.28.
    EXPECT_GT(arc.Length(), 2.f * std::sqrt(200.f)) << "a curve is longer than its chords";
    // The reference direction is the difference of two points just before and just after p. All
    // samples keep clear of 0 and 1, where clamping would shorten that difference to one side.
    for (float p : {0.1f, 0.4f, 0.5f, 0.7f, 0.95f}) {
        const glm::vec3 chord = arc.PointAt(p + 1e-3f) - arc.PointAt(p - 1e-3f);
        EXPECT_TRUE(Near(glm::normalize(arc.TangentAt(p)), glm::normalize(chord), 2e-3f)) << p;
    }
    // The points are symmetric about x = 10, so the curve runs level along x at its middle.
    EXPECT_TRUE(Near(glm::normalize(arc.TangentAt(0.5f)), {1, 0, 0}, 1e-3f)) << "at the top of the arc";
}

TEST(TweenPath, PointAndTangentTogetherEqualTheSeparateQueries) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        PathType type;
    } cases[] = {
        {"arc", {{0, 0, 0}, {10, 2, 10}, {20, 0, 0}, {25, -1, 3}}, PathType::CatmullRom},
        {"corner", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, PathType::Linear},
        // Back and forth on one line: the curve stops and turns (a cusp needs the chord).
        {"reversal", {{0, 0, 0}, {5, 0, 0}, {0, 0, 0}}, PathType::CatmullRom},
        {"single point", {{3, 4, 5}}, PathType::CatmullRom},
    };
    // Compares the bytes, which is stricter than ==: even 0 and -0 count as different. The
    // combined query must therefore follow the very same arithmetic as the separate ones.
    auto same = [](const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const auto& c : cases) {
        const TweenPath path(c.points, c.type);
        // Includes values outside 0 to 1, so both ways of asking must clamp alike, and values
        // close to the ends.
        for (float p : {-0.5f, 0.f, 1e-4f, 0.2f, 0.3333f, 0.5f, 0.75f, 0.9999f, 1.f, 1.5f}) {
            glm::vec3 point, tangent;
            path.PointAndTangentAt(p, point, tangent);
            EXPECT_TRUE(same(point, path.PointAt(p))) << c.name << " at " << p;
            EXPECT_TRUE(same(tangent, path.TangentAt(p))) << c.name << " at " << p;
        }
    }
}

TEST(TweenPath, AnswersDoNotDependOnTheOrderOfQueries) {
    // A path remembers where its last query landed; asking forwards, backwards,
    // in jumps or repeatedly must give, bit for bit, what a fresh path gives.
    const std::vector<glm::vec3> points{{0, 0, 0}, {3, 1, 4}, {3, 1, 4.5f}, {-2, 0, 9}, {6, 2, 9}};
    // One order runs forwards, one backwards and one jumps about, repeating 0.5 and ending with a
    // clamped value in between.
    const std::vector<float> orders[] = {
        {0.f, 0.01f, 0.02f, 0.1f, 0.3f, 0.31f, 0.6f, 0.9f, 0.999f, 1.f},
        {1.f, 0.8f, 0.79f, 0.5f, 0.2f, 0.f, -0.1f},
        {0.5f, 0.05f, 0.95f, 0.5f, 0.5f, 0.25f, 0.75f, 2.f, 0.33f},
    };
    auto same = [](const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (PathType type : {PathType::CatmullRom, PathType::Linear}) {
        for (const auto& order : orders) {
            // Lives through a whole order and so carries its remembered place from query to query.
            // The last argument is the same for every path here; otherwise the results would not
            // be comparable bit for bit.
            const TweenPath reused(points, type, 7);
            for (float p : order) {
                const TweenPath fresh(points, type, 7);
                glm::vec3 point, tangent, freshPoint, freshTangent;
                reused.PointAndTangentAt(p, point, tangent);
                fresh.PointAndTangentAt(p, freshPoint, freshTangent);
                EXPECT_TRUE(same(point, freshPoint)) << p;
                EXPECT_TRUE(same(tangent, freshTangent)) << p;
                // Asks the reused path again right where it has just landed, this time for the
                // point alone.
                EXPECT_TRUE(same(reused.PointAt(p), TweenPath(points, type, 7).PointAt(p))) << p;
            }
        }
    }
}

TEST(TweenPath, ConsecutiveDuplicatesAreMergedAndDegenerateInputIsSafe) {
    TweenPath dup({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, PathType::CatmullRom);
    // Four points go in and the repeated start is dropped, which leaves three.
    EXPECT_EQ(dup.Points().size(), 3u);
    // Without merging, the zero-length first segment would swing the curve behind its start.
    for (float p = 0.f; p <= 1.f; p += 0.05f) EXPECT_GE(dup.PointAt(p).x, -1e-5f) << p;

    TweenPath single({{3, 4, 5}}, PathType::CatmullRom);
    EXPECT_TRUE(Near(single.PointAt(0.5f), {3, 4, 5}));
    // With one point there is no length to divide by and no direction, so length and tangent are
    // zero and every position is that point.
    EXPECT_EQ(single.Length(), 0.f);
    EXPECT_TRUE(Near(single.TangentAt(0.5f), {0, 0, 0}));
    EXPECT_TRUE(Near(TweenPath().PointAt(0.5f), {0, 0, 0}));
}

}  // namespace
}  // namespace platform
