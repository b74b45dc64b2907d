// Physics frame cost of the engine against a bare Box2D world holding the same bodies,
// stepped the same way: 200 bodies (circles and boxes, 50 dynamic falling through 150
// static pegs and floor pieces) and 40 trigger areas, 100 frames of 0.02 s from the drop.
// Times are per 100 frames; BM_Overhead reports both costs per frame and their ratio from
// one run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

namespace {
constexpr int kFrames = 100;
constexpr float kStep = 0.02f;

// What a game behaviour on a trigger area does: look at who came in.
class BenchArea : public Behaviour {
    SUNRISE_TYPE(BenchArea)
  public:
    int entries = 0;
    void OnTriggerEnter2D(Collider2D& other) override {
        entries += other.gameObject()->CompareTag("Ball");
    }
    void OnTriggerExit2D(Collider2D&) override {}
};
SUNRISE_DEFINE_TYPE(BenchArea, Behaviour, )

struct Piece {
    Vector2 pos;
    bool dynamic, circle, trigger;
    Vector2 size;  // box size, or (diameter, -) for a circle
    float angle;   // degrees
};

std::vector<Piece> Layout() {
    std::vector<Piece> p;
    for (int i = 0; i < 10; ++i)  // floor
        p.push_back({{-18 + i * 4.f, -16}, false, false, false, {4, 1}, 0});
    for (int r = 0; r < 10; ++r)  // pegs, alternating kinds
        for (int c = 0; c < 14; ++c)
            p.push_back({{-16.5f + c * 2.4f + (r % 2) * 1.2f, -13 + r * 2.2f},
                         false,
                         (r + c) % 2 == 0,
                         false,
                         {0.6f, 0.6f},
                         15.f * c});
    for (int i = 0; i < 50; ++i)  // thrown objects
        p.push_back({{-15 + (i % 10) * 3.1f, 12 + (i / 10) * 1.5f},
                     true,
                     i % 2 == 0,
                     false,
                     {0.5f, 0.5f},
                     7.f * i});
    for (int i = 0; i < 40; ++i)  // trigger areas among the pegs
        p.push_back(
            {{-16 + (i % 8) * 4.3f, -12 + (i / 8) * 4.4f}, false, false, true, {1.2f, 1.2f}, 0});
    return p;
}

std::string AssetRoot() {
    auto dir = std::filesystem::temp_directory_path() / "sunrise-physics-bench-assets";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/project.json",
                               dir / "project.json",
                               std::filesystem::copy_options::overwrite_existing);
    return dir.string();
}

struct EngineScene {
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;
    EngineScene() {
        world = std::make_unique<World>(AssetRoot());
        world->CreateScene("bench", 0);
        physics = world->system<PhysicsWorld>();
        for (auto& p : Layout()) {
            GameObject* o = CreateGameObject(p.dynamic ? "Thrown" : p.trigger ? "Area" : "Peg");
            if (p.dynamic) o->tag = "Ball";
            o->transform().SetPosition({p.pos.x, p.pos.y, 0});
            o->transform().SetLocalEulerAngles({0, 0, p.angle});
            if (p.dynamic) o->AddComponent<Rigidbody2D>();
            Collider2D* c;
            if (p.circle) {
                auto* cc = o->AddComponent<CircleCollider2D>();
                cc->SetRadius(p.size.x / 2);
                c = cc;
            } else {
                auto* bc = o->AddComponent<BoxCollider2D>();
                bc->SetSize(p.size);
                c = bc;
            }
            c->SetIsTrigger(p.trigger);
            if (p.trigger) o->AddComponent<BenchArea>();
        }
        physics->Sync();  // bodies and fixtures made before timing, as the bare world's
    }
    void Frame() { physics->OnPhysicsStep(kStep); }
};

struct BareScene {
    b2World world{b2Vec2(0, -9.81f)};
    BareScene() {
        for (auto& p : Layout()) {
            b2BodyDef d;
            d.type = p.dynamic ? b2_dynamicBody : b2_staticBody;
            d.position.Set(p.pos.x, p.pos.y);
            d.angle = p.angle * kDeg2Rad;
            d.angularDamping = 0.05f;  // the engine's default for a body
            b2Body* b = world.CreateBody(&d);
            b2FixtureDef fd;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.isSensor = p.trigger;
            b2CircleShape circle;
            b2PolygonShape box;
            if (p.circle) {
                circle.m_radius = p.size.x / 2;
                fd.shape = &circle;
            } else {
                box.SetAsBox(p.size.x / 2, p.size.y / 2);
                fd.shape = &box;
            }
            b->CreateFixture(&fd);
        }
    }
    void Frame() { world.Step(kStep, 8, 3); }
};

// Thread CPU time: the build machines are shared, and wall time there counts other jobs.
double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <class Scene>
double TimeFrames(Scene& s) {
    double t0 = ThreadSeconds();
    for (int i = 0; i < kFrames; ++i) s.Frame();
    return ThreadSeconds() - t0;
}

void BM_EnginePhysicsFrame(benchmark::State& state) {
    Log::SetDestination("");
    for (auto _ : state) {
        EngineScene s;
        state.SetIterationTime(TimeFrames(s));
    }
    state.SetItemsProcessed(state.iterations() * kFrames);  // items: physics frames
}
BENCHMARK(BM_EnginePhysicsFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareBox2DFrame(benchmark::State& state) {
    for (auto _ : state) {
        BareScene s;
        state.SetIterationTime(TimeFrames(s));
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_BareBox2DFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scene check alone (nothing moved): the part of the overhead paid even by a resting scene.
void BM_SyncPass(benchmark::State& state) {
    Log::SetDestination("");
    EngineScene s;
    for (auto _ : state) s.physics->Sync();
}
BENCHMARK(BM_SyncPass)->Unit(benchmark::kMicrosecond);

// Both scenes side by side, frame by frame in turn, so that both see the same machine and
// the same cache pressure; the ratio is the engine's physics frame over the bare step.
void BM_Overhead(benchmark::State& state) {
    Log::SetDestination("");
    double engine = 0, bare = 0;
    for (auto _ : state) {
        EngineScene es;
        BareScene bs;
        double e = 0, b = 0;
        for (int i = 0; i < kFrames; ++i) {
            double t0 = ThreadSeconds();
            es.Frame();
            double t1 = ThreadSeconds();
            bs.Frame();
            double t2 = ThreadSeconds();
            e += t1 - t0;
            b += t2 - t1;
        }
        engine += e;
        bare += b;
        state.SetIterationTime(e + b);
    }
    double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["engine_us_per_frame"] = engine / frames * 1e6;
    state.counters["bare_us_per_frame"] = bare / frames * 1e6;
    state.counters["ratio"] = engine / bare;
}
BENCHMARK(BM_Overhead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
