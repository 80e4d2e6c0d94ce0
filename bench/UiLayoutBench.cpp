// Change-and-query of one element in a StackPanel of 100 and of 1,000
// children: an Opacity change lays out nothing, a Width change re-measures
// the panel's own children only.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/Elements.h"

namespace {

// Builds root, panel and children and lays them out once, so the timed loops start with no layout
// pending from construction.
struct StackFixture {
    std::shared_ptr<ui::Grid> root = std::make_shared<ui::Grid>();
    std::shared_ptr<ui::StackPanel> panel = std::make_shared<ui::StackPanel>();
    std::shared_ptr<ui::Border> target;
    explicit StackFixture(int children) {
        root->ChildrenCollection().Append(panel);
        for (int i = 0; i < children; ++i) {
            auto b = std::make_shared<ui::Border>();
            b->SetHeight(10);
            panel->ChildrenCollection().Append(b);
            // Picks the middle child: index 50 of 100, or 500 of 1,000. With no children it would
            // stay null.
            if (i == children / 2) target = b;
        }
        root->UpdateLayout();
    }
};

void BM_UiOpacityChangeAndQuery(benchmark::State& state) {
    StackFixture f(static_cast<int>(state.range(0)));
    double o = 0.5;
    for (auto _ : state) {
        f.target->SetOpacity(o);
        // Switches between two values so that each set is a real change. Comparing doubles exactly
        // works because o only ever holds these two literals.
        o = o == 0.5 ? 0.6 : 0.5;
        benchmark::DoNotOptimize(f.target->ActualWidth());
    }
}
BENCHMARK(BM_UiOpacityChangeAndQuery)->Arg(100)->Arg(1000);

void BM_UiWidthChangeAndQuery(benchmark::State& state) {
    StackFixture f(static_cast<int>(state.range(0)));
    double w = 50;
    for (auto _ : state) {
        f.target->SetWidth(w);
        w = w == 50 ? 60 : 50;
        // Reading the width is the query half: the loop never calls UpdateLayout() itself, so
        // layout owed by the change has to be brought up to date here.
        benchmark::DoNotOptimize(f.target->ActualWidth());
    }
}
BENCHMARK(BM_UiWidthChangeAndQuery)->Arg(100)->Arg(1000);

}  // namespace
