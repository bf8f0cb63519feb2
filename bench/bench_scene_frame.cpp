// One frame of a scene of 2,000 nodes of which 200 carry an active component: the cost of the
// engine's lifecycle dispatch and routine phases, without drawing.
#include <benchmark/benchmark.h>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace {

struct Mover : engine::Component {
    float speed = 1.f;
    void fixedUpdate() override {
        engine::Vec3 p = node().localPosition();
        node().setLocalPosition({p.x + speed * 0.02f, p.y, p.z});
    }
    void update() override { ticks += 1; }
    int ticks = 0;
};

struct Waiter : engine::Component {
    engine::Routine loop() {
        for (;;) co_await engine::seconds(0.5f);
    }
    void start() override { startRoutine(loop()); }
};

void buildScene(engine::Scene& scene) {
    // 20 roots × 10 groups × 10 leaves = 2,000 nodes; every 10th node moves, every 50th waits.
    int made = 0;
    for (int r = 0; r < 20; ++r) {
        engine::Node* root = scene.createNode("Root" + std::to_string(r));
        ++made;
        for (int g = 0; g < 9; ++g) {
            engine::Node* group = root->createChild("Group" + std::to_string(g));
            ++made;
            for (int l = 0; l < 10 && made < 2000; ++l, ++made) {
                engine::Node* leaf = group->createChild("Leaf" + std::to_string(l));
                if (made % 10 == 0) leaf->addComponent<Mover>();
                if (made % 50 == 0) leaf->addComponent<Waiter>();
            }
        }
    }
}

void BM_SceneFrame(benchmark::State& state) {
    engine::Scene scene;
    buildScene(scene);
    double now = 0;
    std::uint64_t frame = 0;
    auto tick = [&] {
        now += 1.0 / 60.0;
        scene.routines().setTime(now, ++frame);
        scene.runFrame({});
    };
    tick();
    for (auto _ : state) tick();
    state.counters["nodes"] = static_cast<double>(scene.nodeCount());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
