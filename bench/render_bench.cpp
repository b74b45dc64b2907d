// Offscreen frame cost at 540x960 of a busy stage-like scene: 500 sprites, 50 text labels
// and 5 particle effects, plus a few UI panels. `--screenshot FILE` also writes the frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/particles.h"
#include "platform/render/window.h"

namespace {
const char* kSun =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    "<defs><radialGradient id='g' cx='0.4' cy='0.35' r='0.7'><stop offset='0' "
    "stop-color='#FFE08A'/>"
    "<stop offset='1' stop-color='#FFC53D'/></radialGradient></defs>"
    "<circle cx='50' cy='50' r='44' fill='url(#g)' stroke='#7A3E00' stroke-width='4'/>"
    "<circle cx='36' cy='44' r='7' fill='#FFFFFF'/><circle cx='64' cy='44' r='7' fill='#FFFFFF'/>"
    "<circle cx='37' cy='45' r='3.5' fill='#2B1B0E'/><circle cx='65' cy='45' r='3.5' "
    "fill='#2B1B0E'/></svg>";
const char* kBlock =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<rect x='2' y='2' width='96' height='96' rx='14' fill='#56608F' stroke='#3A4470' "
    "stroke-width='4'/>"
    "<rect x='14' y='12' width='30' height='10' rx='5' fill='#FFFFFF' opacity='0.35'/></svg>";
const char* kStar =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
    "<path d='M20 2 L25 15 L38 15 L27 23 L31 37 L20 29 L9 37 L13 23 L2 15 L15 15 Z' "
    "fill='#FFF6C8'/></svg>";
const char* kSky =
    "<svg xmlns='http://www.w3.org/2000/svg' width='540' height='960'>"
    "<defs><linearGradient id='s' x1='0' y1='0' x2='0' y2='1'><stop offset='0' "
    "stop-color='#0B1030'/>"
    "<stop offset='1' stop-color='#1E2A6B'/></linearGradient></defs><rect width='540' height='960' "
    "fill='url(#s)'/></svg>";

struct BenchScene {
    std::filesystem::path root;
    std::unique_ptr<World> world;

    BenchScene() {
        root = std::filesystem::temp_directory_path() /
               ("sunrise-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "Sprites");
        std::filesystem::create_directories(root / "Fonts");
        std::filesystem::create_directories(root / "Scenes");
        std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/project.json",
                                   root / "project.json");
        for (const char* f : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"})
            std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/Fonts/" + f,
                                       root / "Fonts" / f);
        auto write = [&](const char* rel, const char* text) { std::ofstream(root / rel) << text; };
        write("Sprites/Sun.svg", kSun);
        write("Sprites/Block.svg", kBlock);
        write("Sprites/Star.svg", kStar);
        write("Sprites/Sky.svg", kSky);
        write("Scenes/Bench.json",
              R"({"objects":[{"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
                  "components":[{"type":"Camera","orthographicSize":5,"backgroundColor":"#0B1030"}]}]})");
        Log::SetDestination("");
        Display::Init(true, 540, 960);
        world = std::make_unique<World>(root.string());
        world->LoadSceneNow("Bench");
        Build();
        for (int i = 0; i < 30; ++i) world->Frame(1 / 60.f);  // particles and trails under way
        Display::RequestRender();  // pictures are rasterised on first draw: not part of a frame's
                                   // cost
        world->Frame(1 / 60.f);
    }
    ~BenchScene() {
        TearDown();
        Display::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void TearDown() {
        if (panel_) Graphics::RemoveDrawer(panel_.get());
        panel_.reset();
        world.reset();
    }

    void Build() {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> x(-2.8f, 2.8f), y(-4.8f, 4.8f), turn(0, 360),
            scale(0.25f, 0.8f);
        auto sprite = [&](const char* name, const char* path, Vector3 at, float s, int order) {
            auto* o = CreateGameObject(name);
            o->transform().SetPosition(at);
            o->transform().SetLocalScale({s, s, 1});
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = Sprites::Load(path);
            r->sortingOrder = order;
            return o;
        };
        sprite("Sky", "Sprites/Sky", {0, 0, 5}, 1, -10);
        for (int i = 0; i < 497; ++i) {
            const char* path = i % 3 == 0   ? "Sprites/Star"
                               : i % 3 == 1 ? "Sprites/Block"
                                            : "Sprites/Sun";
            auto* o = sprite("S", path, {x(rng), y(rng), 0}, scale(rng), i % 3);
            o->transform().SetEulerAngles({0, 0, i % 3 == 1 ? turn(rng) : 0});
        }
        for (int i = 0; i < 50; ++i) {
            auto* o = CreateGameObject("Label");
            o->transform().SetPosition({x(rng), y(rng), 0});
            auto* t = o->AddComponent<TextMesh>();
            t->text = std::to_string(i + 1);
            t->characterSize = 0.05f;
            t->fontSize = 60;
            t->color = Color::FromHex("#FFF1E0");
            t->sortingOrder = 5;
        }
        const char* palette[5][3] = {{"#FFB703", "#FF6B35", "#E6394600"},
                                     {"#FFFFFFAA", "#C0C8D8", "#8D99AE00"},
                                     {"#4CC9F0", "#4CC9F0", "#FFFFFF00"},
                                     {"#FFF6C8", "#FFD59E", "#FF9F1C00"},
                                     {"#06D6A0", "#2EC4B6", "#7B5CD600"}};
        for (int i = 0; i < 5; ++i) {
            auto* o = CreateGameObject("Effect");
            o->transform().SetPosition({-2.f + i, -3.f + 1.5f * i, 0});
            auto* ps = o->AddComponent<ParticleSystem>();
            ps->rateOverTime = 40;
            ps->startLifetime = 0.9f;
            ps->startSpeed = 2.5f;
            ps->speedVariation = 0.6f;
            ps->spreadAngle = i == 1 ? 40 : 360;
            ps->startSize = i == 1 ? 0.5f : 0.35f;
            ps->endSize = i == 1 ? 1.2f : 0.05f;
            ps->gravityModifier = i == 0 ? 0.4f : 0;
            ps->drag = 1;
            ps->additive = i != 1;
            ps->sortingOrder = 10;
            ps->colorOverLifetime = {Color::FromHex(palette[i][0]), Color::FromHex(palette[i][1]),
                                     Color::FromHex(palette[i][2])};
        }
        panel_ = std::make_unique<Panel>();
        Graphics::AddDrawer(panel_.get(), Graphics::Space::Screen);
    }

    // A canvas-like overlay: a rounded panel with a button and a caption.
    struct Panel : Drawer {
        void Draw(Painter& p) override {
            p.FillRect({40, 40, 460, 170}, Color::FromHex("#1B2250E6"), 12);
            p.FillRect({70, 60, 400, 60}, Color::FromHex("#FFB703"), 12);
            TextStyle caption;
            caption.size = 30;
            caption.color = Color::FromHex("#3A2600");
            p.TextInRect("START", {70, 60, 400, 60}, caption, false);
            TextStyle title;
            title.size = 26;
            title.anchor = TextAnchor::UpperLeft;
            p.TextInRect("Stage 12  \xE2\x98\x85 Candles 3", {64, 130, 420, 60}, title, true);
        }
    };
    std::unique_ptr<Panel> panel_;
};

BenchScene* g_scene = nullptr;

void BM_OffscreenFrame(benchmark::State& state) {
    for (auto _ : state) {
        Display::RequestRender();
        g_scene->world->Frame(1 / 60.f);
    }
    auto stats = Graphics::lastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["textureSwitches"] = stats.textureSwitches;
    state.counters["items"] = stats.items;
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

void BM_FrameWithoutRendering(benchmark::State& state) {
    for (auto _ : state) g_scene->world->Frame(1 / 60.f);
}
BENCHMARK(BM_FrameWithoutRendering)->Unit(benchmark::kMillisecond);
// The real stage screen ("main" with stage 1 and its UI), offscreen and through the window's
// renderer (SDL's dummy video driver: a software renderer, so only the counters matter).
// `moving`: the sun's picture circles over the stage every frame, as in flight (the still
// stage under it can be kept, the parts drawn after it cannot).
void StageScreen(benchmark::State& state, bool window, bool inPlay, bool moving = false) {
    // Only the stage screen: the busy scene's overlay goes with its world.
    g_scene->TearDown();
    Display::Shutdown();
    Display::Init(!window, 540, 960);
    {
        World world(SUNRISE_ASSET_DIR);
        world.LoadSceneNow("main");
        if (inPlay)
            if (GameObject* start = FindObject("Canvas/StartPanel")) start->SetActive(false);
        for (int i = 0; i < 10; ++i) {
            Display::RequestRender();
            world.Frame(1 / 60.f);
        }
        Transform* sun = nullptr;
        for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>())
            if (!sun && r->sprite && r->sprite->path.rfind("Skin/", 0) == 0) sun = &r->transform();
        Vector3 home = sun ? sun->position() : Vector3{};
        float turn = 0;
        for (auto _ : state) {
            if (moving && sun) {
                turn += 0.05f;
                sun->SetPosition(home +
                                 Vector3{std::sin(turn) * 1.5f, -2 - std::cos(turn) * 1.5f, 0});
            }
            Display::RequestRender();
            world.Frame(1 / 60.f);
        }
        auto stats = Graphics::lastFrameStats();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["textureSwitches"] = stats.textureSwitches;
        state.counters["items"] = stats.items;
    }
    Display::Shutdown();
}
void BM_StageScreenOffscreen(benchmark::State& state) { StageScreen(state, false, false); }
void BM_StageScreenOffscreenInPlay(benchmark::State& state) { StageScreen(state, false, true); }
void BM_StageScreenOffscreenSunMoving(benchmark::State& state) {
    StageScreen(state, false, true, true);
}
void BM_StageScreenWindowRenderer(benchmark::State& state) { StageScreen(state, true, false); }
BENCHMARK(BM_StageScreenOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageScreenOffscreenInPlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageScreenOffscreenSunMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageScreenWindowRenderer)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--screenshot" && i + 1 < argc)
            shot = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    BenchScene scene;
    g_scene = &scene;
    if (!shot.empty()) return Display::SaveScreenshot(shot) ? 0 : 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_scene = nullptr;
    return 0;
}
