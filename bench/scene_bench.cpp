// World-transform reads on a 2 000-node tree after its root moved: the cost a
// frame pays when an island or window root is placed and every actor reads its
// world position. Reported per whole pass over the tree.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/scene.h"

namespace {

constexpr int kNodes = 2000;

struct Tree {
    platform::FrameTime time;
    platform::Scene scene{&time};
    platform::Node* root = nullptr;
    std::vector<platform::Node*> nodes;

    // fanout children per node, breadth first, until kNodes exist.
    explicit Tree(int fanout) {
        root = scene.CreateNode("root");
        nodes.push_back(root);
        for (size_t i = 0; nodes.size() < kNodes; ++i) {
            for (int k = 0; k < fanout && nodes.size() < kNodes; ++k) {
                platform::Node* n = scene.CreateNode("n", nodes[i]);
                n->SetLocalPosition({1.f * k, 0.5f, 2.f});
                n->SetLocalEulerAngles({0.f, 15.f * k, 5.f});
                nodes.push_back(n);
            }
        }
    }
};

// Arg: fanout (1 = one 2 000-deep chain, 8 = a bushy tree of depth 4-5).
void BM_WorldPositionsAfterRootMoved(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    float x = 0.f;
    for (auto _ : state) {
        tree.root->SetLocalPosition({x += 0.01f, 0.f, 0.f});
        glm::vec3 sum{0.f};
        for (platform::Node* n : tree.nodes) sum += n->Position();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_WorldPositionsAfterRootMoved)->Arg(1)->Arg(8)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_WorldRotationsAfterRootTurned(benchmark::State& state) {
    Tree tree(8);
    float yaw = 0.f;
    for (auto _ : state) {
        tree.root->SetLocalEulerAngles({0.f, yaw += 1.f, 0.f});
        glm::vec3 sum{0.f};
        for (platform::Node* n : tree.nodes) sum += n->Forward();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_WorldRotationsAfterRootTurned)->Unit(benchmark::kMicrosecond);

// Nothing changed: every read is served from the cache.
void BM_WorldPositionsUnchanged(benchmark::State& state) {
    Tree tree(8);
    for (auto _ : state) {
        glm::vec3 sum{0.f};
        for (platform::Node* n : tree.nodes) sum += n->Position();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_WorldPositionsUnchanged)->Unit(benchmark::kMicrosecond);

// A leaf moves every frame (a truck driving) while the rest is read: only the leaf recomputes.
void BM_LeafMovesWholeTreeRead(benchmark::State& state) {
    Tree tree(8);
    platform::Node* leaf = tree.nodes.back();
    float z = 0.f;
    for (auto _ : state) {
        leaf->SetLocalPosition({0.f, 0.f, z += 0.01f});
        glm::vec3 sum{0.f};
        for (platform::Node* n : tree.nodes) sum += n->Position();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_LeafMovesWholeTreeRead)->Unit(benchmark::kMicrosecond);

// What a driving actor does each frame under a still parent: read its place and heading,
// set both (the nav agent's pattern). Reported per actor step; 200 actors with 6 parts each.
void BM_ActorsMoveAndTurn(benchmark::State& state) {
    platform::FrameTime time;
    platform::Scene scene{&time};
    platform::Node* units = scene.CreateNode("units");
    units->SetLocalPosition({5.f, 0.f, -3.f});
    std::vector<platform::Node*> actors;
    for (int i = 0; i < 200; ++i) {
        platform::Node* a = scene.CreateNode("actor", units);
        a->SetLocalPosition({1.f * i, 0.f, 0.f});
        for (int k = 0; k < 6; ++k) scene.CreateNode("part", a)->SetLocalPosition({0.f, 0.2f * k, 0.f});
        actors.push_back(a);
    }
    float yaw = 0.f;
    for (auto _ : state) {
        yaw += 0.5f;
        for (platform::Node* a : actors) {
            const glm::vec3 p = a->Position();
            a->SetPosition(p + glm::vec3(0.f, 0.f, 0.01f));
            const glm::quat r = a->Rotation();
            a->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)) * glm::conjugate(r) * r);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(actors.size()));
}
BENCHMARK(BM_ActorsMoveAndTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
