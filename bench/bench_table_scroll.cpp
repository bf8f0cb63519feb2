// One scroll step of the recycling table view (the scroll area's position report, the visible range,
// recycling and filling the rows that come into view) over lists of 10, 1,000 and 10,000 rows of
// mixed heights. Row positions are prefix sums, so the step should cost the same at every length:
// the figures are printed as ratios against the 10-row list measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/UITableView.h"

namespace {

struct Row : game::CellData {
    float height;
    explicit Row(float h) : height(h) {}
    engine::Vec2 cellSize() const override { return {600, height}; }
};

struct RowCell : game::Cell<Row> {
    float shown = 0;
    void UpdateContent(const Row& row) override { shown = row.height; }
};

struct Table : game::UITableView<Row> {
  protected:
    engine::Node* makeRow(engine::Node& container) override {
        engine::Node* row = container.createChild("row");
        row->rectLayout().sizeDelta = {600, 100};
        row->addComponent<RowCell>();
        return row;
    }
};

void BM_TableScrollStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Scene scene;
    engine::Node* list = scene.createNode("List");
    list->rectLayout().sizeDelta = {600, 1000};
    engine::Node* viewport = list->createChild("Viewport");
    viewport->rectLayout() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    engine::Node* content = viewport->createChild("Content");
    auto* scroll = list->addComponent<engine::ScrollRect>();
    scroll->setViewport(viewport);
    scroll->setContent(content);
    scroll->setHorizontal(false);
    auto* table = list->addComponent<Table>();
    table->CellTemplate = "code";

    // The heights of the game's rows: build, warehouse/task, cash-out record, friend, seed.
    const float heights[] = {455, 204, 65, 140, 198};
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.emplace_back(heights[i % 5]);
    table->UpdateContents(rows, true);

    // Every step moves 37 units; each list scrolls the same 1,200 units down and back (all the
    // 10-row list can scroll), so every length recycles and fills the same rows per step.
    const float total = table->totalScrollDistance();
    const float window = 1200;
    float offset = 0, step = 37;
    for (auto _ : state) {
        offset += step;
        if (offset > window || offset < 0) {
            step = -step;
            offset += 2 * step;
        }
        table->ScrollViewDidScroll({0, 1 - offset / total});
        benchmark::DoNotOptimize(table->startIndex());
    }
    state.counters["rows_alive"] = static_cast<double>(content->childCount());
}
// Seven repetitions each; the median of each is compared, so a busy moment of the machine does not
// decide the ratio.
BENCHMARK(BM_TableScrollStep)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kNanosecond);

// Keeps each case's time per step so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions where there are several, else the one run.
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                perStep[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                perStep.try_emplace(name, run.GetAdjustedRealTime());
        }
    }
    std::map<std::string, double> perStep;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double yardstick = reporter.perStep["BM_TableScrollStep/10"];
    if (yardstick > 0)
        for (const char* rows : {"10", "1000", "10000"}) {
            auto it = reporter.perStep.find(std::string("BM_TableScrollStep/") + rows);
            if (it != reporter.perStep.end())
                std::printf("scroll step, %5s rows: %.2f x the 10-row list\n", rows, it->second / yardstick);
        }
    benchmark::Shutdown();
    return 0;
}
