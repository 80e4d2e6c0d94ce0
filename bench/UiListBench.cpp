// Binding a list of 100 and of 1,000 items in an 800-pixel view and laying
// it out: the containers made stay those in view plus the margin.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/Items.h"

namespace {

class Entry : public ui::BindableBase {
public:
    Entry() {
        Expose("Title", [] { return ui::Box(L"entry"); });
    }
};

void BM_UiBindListInView(benchmark::State& state) {
    auto items = std::make_shared<ui::ObservableVector<Entry>>();
    for (int64_t i = 0; i < state.range(0); ++i) items->Append(std::make_shared<Entry>());
    auto tile = std::make_shared<ui::DataTemplate>([] {
        auto border = std::make_shared<ui::Border>();
        border->SetHeight(40);
        auto text = std::make_shared<ui::TextBlock>();
        ui::Binding b;
        b.Path = "Title";
        text->SetBinding("Text", b);
        border->SetChild(text);
        return border;
    });
    std::size_t realized = 0;
    for (auto _ : state) {
        auto list = std::make_shared<ui::ListView>();
        list->SetHeight(800);
        list->SetWidth(480);
        list->SetItemTemplate(tile);
        list->SetItemsSource(items);
        list->UpdateLayout();
        realized = list->RealizedCount();
        benchmark::DoNotOptimize(realized);
    }
    state.counters["realized"] = static_cast<double>(realized);
}
BENCHMARK(BM_UiBindListInView)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
