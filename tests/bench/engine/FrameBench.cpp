// The cost of one frame (Director::mainLoop with a fixed step) over scene trees of 1,000, 10,000
// and 100,000 nodes, a quarter of them running RepeatForever(Sequence(MoveBy, RotateBy, MoveBy)).
// The figure that matters is the cost per node, which should stay flat as the tree grows: the
// summary at the end prints the 10,000- and 100,000-node costs per node as multiples of the
// 1,000-node one (target: at most 1.5x). The frame path does the same work per node at every size;
// what grows is the time spent waiting for memory once the tree (about 40 MB at 100,000 nodes)
// no longer fits in the caches.
#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

void BM_Frame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Director& director = Director::getInstance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);
    buildTree(scene, count);
    for (int i = 0; i < 5; ++i) // warm up: first steps, caches, allocations
        director.mainLoop(1.0f / 60);
    for (auto _ : state)
        director.mainLoop(1.0f / 60);
    // Seconds per node per frame (printed with an SI prefix: 28.6n is 28.6 ns).
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    director.reset();
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Prints the usual table and remembers each size's cost per node for the summary line.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto it = run.counters.find("per_node");
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                perNode[run.benchmark_name()] = it->second.value * 1e9; // in ns
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perNode;
};

} // namespace

int main(int argc, char** argv)
{
    engine::Log::setLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto small = reporter.perNode.find("BM_Frame/1000");
    const auto medium = reporter.perNode.find("BM_Frame/10000");
    const auto large = reporter.perNode.find("BM_Frame/100000");
    const auto end = reporter.perNode.end();
    if (small != end && medium != end && large != end && small->second > 0) {
        std::printf("cost per node: 1,000 nodes %.1f ns, 10,000 nodes %.1f ns (%.2fx), 100,000 nodes %.1f ns "
                    "(%.2fx; target <= 1.5x)\n",
                    small->second, medium->second, medium->second / small->second, large->second,
                    large->second / small->second);
    }
    benchmark::Shutdown();
    return 0;
}
