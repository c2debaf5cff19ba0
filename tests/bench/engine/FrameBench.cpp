// The cost of one frame (Director::mainLoop with a fixed step) over scene trees of 1,000, 10,000
// and 100,000 nodes, a quarter of them running RepeatForever(Sequence(MoveBy, RotateBy, MoveBy)).
// The figure that matters is the cost per node, which should stay flat as the tree grows: the
// summary at the end prints the 10,000- and 100,000-node costs per node as multiples of the
// 1,000-node one (target: at most 1.5x). The frame path does the same work per node at every size;
// what grows is the time spent waiting for memory once the tree (about 30 MB at 100,000 nodes)
// no longer fits in the caches.
//
// That wait depends on what else the machine's memory is busy with, so unless told otherwise the
// three sizes run five times each in shuffled order, sharing the same conditions, and the summary
// compares the medians (every run is still listed). A last benchmark shows what the same frames
// cost on a renderer that keeps its last frame, still and moving.
#include "engine/ActionManager.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "null/NullRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

Node* makeNode(int index)
{
    Node* node = (index % 10 == 0) ? LayerColor::create(Color4B(10, 20, 30, 255), 4, 4) : Node::create();
    node->setPosition(float(index % 640), float(index % 960));
    node->setContentSize(Size(4, 4));
    if (index % 4 == 0)
        node->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(3, 1)), RotateBy::create(0.5f, 30), MoveBy::create(0.5f, Vec2(-3, -1)))));
    return node;
}

// A tree ten children wide per level, made the way screens are made: a parent and then its
// children, depth first. Every fourth node runs an endless motion; every tenth draws a rectangle.
void buildSubtree(Node* parent, int depth, int& made, int count)
{
    for (int k = 0; k < 10 && made < count; ++k) {
        Node* node = makeNode(made++);
        parent->addChild(node, made % 3);
        if (depth > 0)
            buildSubtree(node, depth - 1, made, count);
    }
}

void buildTree(Node* root, int count)
{
    int depth = 0;
    for (long reach = 10; reach < count; reach *= 10)
        ++depth; // 10^(depth + 1) >= count
    int made = 0;
    while (made < count)
        buildSubtree(root, depth, made, count);
}

// A running scene holding a tree of `count` nodes, warmed up by a few frames (first steps, caches,
// allocations).
Scene* runWarmTree(int count)
{
    Director& director = Director::getInstance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);
    buildTree(scene, count);
    for (int i = 0; i < 5; ++i)
        director.mainLoop(1.0f / 60);
    return scene;
}

// Seconds per node per frame (printed with an SI prefix: 28.6n is 28.6 ns).
void reportPerNode(benchmark::State& state, int count)
{
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Frame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Director& director = Director::getInstance();
    runWarmTree(count);
    for (auto _ : state)
        director.mainLoop(1.0f / 60);
    reportPerNode(state, count);
    director.reset();
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same frame when the tree changes shape every frame (a node added and one removed), so the
// drawing order is worked out again each time: the worst case for a screen, not the usual one.
void BM_FrameReshaped(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Director& director = Director::getInstance();
    Scene* scene = runWarmTree(count);
    Node* spare = nullptr;
    for (auto _ : state) {
        if (spare)
            spare->removeFromParent();
        spare = Node::create();
        scene->addChild(spare);
        director.mainLoop(1.0f / 60);
    }
    reportPerNode(state, count);
    director.reset();
}
BENCHMARK(BM_FrameReshaped)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same frame on a renderer that keeps its last frame, as a window does: the frame is recorded
// and compared with the one on show. With the motions stopped (second argument 0) nothing changes
// and nothing reaches the renderer; with them running (1) the rectangles that moved are drawn again.
void BM_FrameOnAKeepingRenderer(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Director& director = Director::getInstance();
    runWarmTree(count);
    auto renderer = std::make_unique<NullRenderer>(0);
    renderer->setKeepsLastFrame(true);
    director.setRenderer(std::move(renderer));
    if (state.range(1) == 0)
        director.getActionManager().removeAllActions();
    director.mainLoop(1.0f / 60);
    const unsigned long long unchanged = director.getUnchangedFrames();
    for (auto _ : state)
        director.mainLoop(1.0f / 60);
    state.counters["unchanged"] = benchmark::Counter(double(director.getUnchangedFrames() - unchanged),
                                                     benchmark::Counter::kAvgIterations);
    reportPerNode(state, count);
    director.reset();
}
BENCHMARK(BM_FrameOnAKeepingRenderer)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// Prints the usual table and remembers each size's cost per node for the summary line.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto it = run.counters.find("per_node");
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                perNode[run.benchmark_name()].push_back(it->second.value * 1e9); // in ns
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median cost per node of the named size's runs; 0 when it did not run.
    double median(const std::string& name) const
    {
        const auto it = perNode.find(name);
        if (it == perNode.end() || it->second.empty())
            return 0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
    std::map<std::string, std::vector<double>> perNode;
};

bool hasFlag(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    engine::Log::setLevel(engine::LogLevel::Warning);
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!hasFlag(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions);
        if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
            args.push_back(interleaving);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.median("BM_Frame/1000");
    const double medium = reporter.median("BM_Frame/10000");
    const double large = reporter.median("BM_Frame/100000");
    if (small > 0 && medium > 0 && large > 0) {
        std::printf("cost per node (median of %zu runs each): 1,000 nodes %.1f ns, 10,000 nodes %.1f ns (%.2fx), "
                    "100,000 nodes %.1f ns (%.2fx; target <= 1.5x)\n",
                    reporter.perNode["BM_Frame/1000"].size(), small, medium, medium / small, large, large / small);
    }
    benchmark::Shutdown();
    return 0;
}
