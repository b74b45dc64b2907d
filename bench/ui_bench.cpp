// Cost of the UI on a stage-select-sized screen: a scroll view of 120 stage buttons (image,
// label, button) being dragged, laid out, hit-tested and drawn offscreen at 540x960.
#include <benchmark/benchmark.h>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"

namespace {

template <class T>
T* Add(GameObject* o) {
    return o->AddComponent<T>();
}

RectTransform* Rect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                    Vector2 size) {
    auto* rt = Add<RectTransform>(o);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

void BuildMap() {
    GameObject* canvas = CreateGameObject("Canvas");
    Add<Canvas>(canvas);
    GameObject* view = CreateGameObject("Scroll", &canvas->transform());
    Rect(view, {0, 0}, {1, 1}, {0, 0}, {0, -400});
    Add<Image>(view)->color = Color::FromHex("#1B2250");
    Add<RectMask>(view);
    auto* scroll = Add<ScrollRect>(view);
    scroll->horizontal = false;
    GameObject* page = CreateGameObject("Page", &view->transform());
    auto* content = Rect(page, {0, 1}, {1, 1}, {0, 0}, {0, 6000});
    content->pivot = {0.5f, 1};
    scroll->SetContent(content);
    for (int i = 0; i < 120; ++i) {
        GameObject* b = CreateGameObject("Stage" + std::to_string(i + 1), &page->transform());
        Rect(b, {0.5f, 1}, {0.5f, 1}, {float((i % 4) - 1.5f) * 240, -120.f - float(i / 4) * 190},
             {200, 160});
        auto* img = Add<Image>(b);
        img->color = Color::FromHex("#FFB703");
        img->cornerRadius = 24;
        Add<Button>(b);
        GameObject* label = CreateGameObject("Label", &b->transform());
        Rect(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* t = Add<Text>(label);
        t->text = std::to_string(i + 1);
        t->fontSize = 64;
        t->color = Color::FromHex("#3A2600");
    }
}

// Layout and one hit test, as every pointer event needs.
void BM_UILayoutAndHitTest(benchmark::State& state) {
    Log::SetDestination("");
    World world(SUNRISE_ASSET_DIR);
    world.CreateScene("bench", 0);
    BuildMap();
    world.Frame(1.f / 60);
    for (auto _ : state) {
        UI::UpdateLayout();
        benchmark::DoNotOptimize(UI::RaycastTopmost({270, 600}));
    }
}
BENCHMARK(BM_UILayoutAndHitTest)->Unit(benchmark::kMicrosecond);

// The layout pass alone over the 120-button map: Arg 0 with nothing changed (the pass is
// skipped after checking the canvas), 1 with the page moved each time (laid out in full).
void BM_UILayout(benchmark::State& state) {
    Log::SetDestination("");
    World world(SUNRISE_ASSET_DIR);
    world.CreateScene("bench", 0);
    BuildMap();
    world.Frame(1.f / 60);
    auto* page = FindObject("Canvas/Scroll/Page")->GetComponent<RectTransform>();
    float y = 0;
    for (auto _ : state) {
        if (state.range(0)) page->anchoredPosition = {0, y += 1};
        UI::UpdateLayout();
    }
}
BENCHMARK(BM_UILayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Whole frames, drawn offscreen, while the map is dragged up and down.
void BM_UIFrameWhileDragging(benchmark::State& state) {
    Log::SetDestination("");
    Display::Init(true, 540, 960);
    {
        World world(SUNRISE_ASSET_DIR);
        world.CreateScene("bench", 0);
        BuildMap();
        world.Frame(1.f / 60);
        Input::PointerDown({270, 500});
        world.Frame(1.f / 60);
        float y = 500, dir = 4;
        for (auto _ : state) {
            y += dir;
            if (y > 800 || y < 200) dir = -dir;
            Input::PointerMove({270, y});
            if (state.range(0)) Display::RequestRender();
            world.Frame(1.f / 60);
        }
        Input::PointerUp({270, y});
    }
    Display::Shutdown();
}
// Arg 0: the frame without drawing (input, scrolling, layout); 1: drawn offscreen.
BENCHMARK(BM_UIFrameWhileDragging)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
