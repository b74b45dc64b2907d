// Finds a way through a stage as a player would and writes it as a replay: press start,
// then, each time the sun rises off a rope or a gimmick, draw the next rope where it will
// come down. Every candidate rope (a little left or right, flat or tilted to steer) is tried
// by playing the stage from the start, and the one that brings the sun nearest to the next
// waypoint is kept; a dead end goes back and takes the next best.
//   stage_solver OUT.json [--stage N | --scene NAME] [--via X,Y]... [--drag X,Y,X,Y]...
//                [--frames N] [--budget N] [--prefix FILE] [--verbose]
// A prefix is a replay played first as it is (start, ropes, a failure and a restart, say);
// the search goes on from where it ends, and the written replay begins with it.
// Waypoints lead the sun around what a straight climb would hit; the goal is the last.
// Drags move gimmicks before the start, as a player arranges the stage.
// Pointer events are written in world space, so camera moves cannot shift them.
// Exit code 0 when the stage was cleared.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/GoogleMobileAdManager.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/replay.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "play/BallController.h"
#include "play/GameMaster.h"
#include "rope/RopeBehavior.h"
#include "stage/PlayedStage.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.81f * 3;
constexpr float kSunRadius = 0.45f;
constexpr long kFirstDrag = 5;
constexpr long kDragFrames = 12;  // down, moves, up and a pause before the next
constexpr int kMoves = 6;         // pointer moves per stroke, one a frame

struct Stroke {
    long frame;  // the finger goes down
    Vector2 from, to;
    long upFrame() const { return frame + 3 + kMoves; }
};

struct Options {
    std::string out, scene;  // empty: where the game starts (the stage scene for --stage)
    std::optional<int> stage;
    std::vector<Vector2> via;
    std::vector<std::pair<Vector2, Vector2>> drags;
    std::optional<Replay> prefix;
    long maxFrames = 2400;
    int budget = 1500;  // plays of the stage before giving up
    bool verbose = false;
};

// Where the sun stands when it next rises freely, and how the play went until then.
struct Outcome {
    enum Kind { RISING, CLEARED, FAILED, STUCK } kind = STUCK;
    long frame = 0;
    Vector2 pos, vel;
    float goalY = 0;
    Vector2 goal;
};

Vector2 ToScreen(Vector2 w) {
    Camera* cam = Camera::main();
    if (!cam) return w;
    Vector3 s = cam->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

long StartFrame(const Options& o) {
    if (o.prefix) return o.prefix->lastFrame();
    return kFirstDrag + kDragFrames * static_cast<long>(o.drags.size()) + 5;
}

Replay ToReplay(const std::vector<Stroke>& plan, const Options& opt) {
    Replay r = opt.prefix.value_or(Replay{});
    auto add = [&](long frame, const char* type, Vector2 p) {
        ReplayEvent e;
        e.frame = frame;
        e.type = type;
        e.pos = {std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000};
        e.world = true;
        r.Add(e);
    };
    long f = kFirstDrag;
    for (auto& [from, to] : opt.drags) {
        add(f, "down", from);
        for (int i = 1; i <= kMoves; ++i)
            add(f + 1 + i, "move", from + (to - from) * (static_cast<float>(i) / kMoves));
        add(f + 2 + kMoves, "up", to);
        f += kDragFrames;
    }
    if (!opt.prefix) {
        ReplayEvent click;
        click.frame = StartFrame(opt);
        click.type = "click";
        click.target = "Canvas/StartPanel/Card/StartButton";
        r.Add(click);
    }
    for (const Stroke& s : plan) {
        add(s.frame, "down", s.from);
        for (int i = 1; i <= kMoves; ++i)
            add(s.frame + 2 + i, "move",
                s.from + (s.to - s.from) * (static_cast<float>(i) / kMoves));
        add(s.upFrame(), "up", s.to);
    }
    return r;
}

class Solver {
  public:
    explicit Solver(Options o) : opt_(std::move(o)) {}

    // Plays the stage with `plan` from the start until the sun rises freely after the last
    // stroke's release, or the stage ends.
    Outcome Play(const std::vector<Stroke>& plan) {
        ++plays_;
        Settings::Close();
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        Settings::Open(data_.string());
        Application::SetDataDir(data_.string());  // logs and analytics stay out of the way
        Random::SetSeed(1);
        // A fresh start of the game: the ad manager of the play before is gone, and a prefix
        // that watches a rewarded video needs one that loads its video anew.
        GoogleMobileAdManager::ForgetSession();
        World world(SUNRISE_ASSET_DIR);
        PlayedStage::Current().createStage = opt_.stage.has_value();
        PlayedStage::Current().stageNo = opt_.stage.value_or(1);
        Outcome out;
        const auto& order = world.project().scenes;
        // As the game starts: a stage by number opens the stage scene directly.
        std::string first = !opt_.scene.empty()             ? opt_.scene
                            : (opt_.stage || order.empty()) ? "main"
                                                            : order.front();
        if (!world.LoadSceneNow(first)) return out;
        Replay replay = ToReplay(plan, opt_);
        long lastUp = plan.empty() ? StartFrame(opt_) : plan.back().upFrame();
        for (long frame = 1; frame <= opt_.maxFrames; ++frame) {
            for (const ReplayEvent* e : replay.EventsAt(frame)) ApplyReplayEvent(*e, ToScreen);
            world.Frame(kFrame);
            auto* gm = FindObjectOfType<GameMaster>();
            if (!gm) return out;
            out.frame = frame;
            // What happens during the prefix (its failure, say) is part of the given play.
            if (opt_.prefix && frame <= opt_.prefix->lastFrame()) continue;
            if (GameObject* g = FindObject("Goal")) {
                Vector3 gp = g->transform().position();
                out.goal = {gp.x, gp.y};
            }
            if (gm->status == GameMaster::STATUS::CLEARED) {
                out.kind = Outcome::CLEARED;
                return out;
            }
            if (gm->status == GameMaster::STATUS::FAILED) {
                out.kind = Outcome::FAILED;
                return out;
            }
            GameObject* sun = FindWithTag("Ball");
            if (!sun || gm->status != GameMaster::STATUS::START || frame <= lastUp + 1) continue;
            auto* ball = sun->GetComponent<BallController>();
            if (!ball || !ball->rb) continue;
            Vector3 p = sun->transform().position();
            out.pos = {p.x, p.y};
            out.vel = ball->rb->velocity();
            bool ropeWaiting = false;
            for (auto* r : FindObjectsOfType<RopeBehavior>())
                ropeWaiting = ropeWaiting || !r->isBreaking;
            // Rising off a rope or a gimmick, or falling with nothing under it (thrown in
            // by the villain, dropped off a gimmick): time for the next rope.
            if (!ropeWaiting && (out.vel.y > 2.5f || out.vel.y < -3.f)) {
                out.kind = Outcome::RISING;
                return out;
            }
            if (frame > lastUp + 420) return out;  // resting somewhere: stuck
        }
        return out;
    }

    // Ropes to try for the sun rising at `o`: where it comes down, shifted and tilted.
    std::vector<Stroke> Candidates(const Outcome& o) const {
        if (o.vel.y < 0) return CatchCandidates(o);
        float apex = o.pos.y + o.vel.y * o.vel.y / (2 * kGravity);
        std::vector<Stroke> out;
        for (float drop : {0.85f, 1.6f}) {
            float ropeY = apex - kSunRadius - drop;
            if (ropeY > o.goal.y - 0.3f) ropeY = o.goal.y - 0.3f;
            // The rope goes down once the sun is clear above it.
            float rise = std::max(0.f, ropeY + kSunRadius + 0.2f - o.pos.y);
            float tUp = o.vel.y / kGravity;
            float tWait = 0;
            if (rise > 0) {
                float disc = o.vel.y * o.vel.y - 2 * kGravity * rise;
                if (disc < 0) continue;
                tWait = (o.vel.y - std::sqrt(disc)) / kGravity;
            }
            long wait = static_cast<long>(std::ceil(tWait / kFrame));
            float fall = std::sqrt(2 * std::max(0.01f, apex - ropeY - kSunRadius) / kGravity);
            float landX = o.pos.x + o.vel.x * (tUp + fall);
            for (float dx : {0.f, -0.5f, 0.5f, -1.f, 1.f})
                for (float tilt : {0.f, -14.f, 14.f, -26.f, 26.f})
                    out.push_back(Rope(o.frame + 1 + wait, landX + dx, ropeY, tilt));
        }
        return out;
    }

    // Ropes under a falling sun, a little below where it will be once the rope is down.
    std::vector<Stroke> CatchCandidates(const Outcome& o) const {
        std::vector<Stroke> out;
        for (float drop : {1.4f, 2.4f, 3.4f}) {
            float ropeY = o.pos.y - kSunRadius - drop;
            // Time to fall `drop`: p.y + vy t - g t^2 / 2 = ropeY + radius.
            float disc = o.vel.y * o.vel.y + 2 * kGravity * drop;
            float t = (o.vel.y + std::sqrt(disc)) / kGravity;
            float landX = o.pos.x + o.vel.x * t;
            for (float dx : {0.f, -0.5f, 0.5f})
                for (float tilt : {0.f, -14.f, 14.f, -26.f, 26.f})
                    out.push_back(Rope(o.frame + 1, landX + dx, ropeY, tilt));
        }
        return out;
    }

    static Stroke Rope(long frame, float cx, float y, float tilt) {
        cx = std::clamp(cx, -3.4f, 3.4f);
        float a = tilt * 3.14159265f / 180;
        Vector2 d{1.3f * std::cos(a), 1.3f * std::sin(a)};
        return {frame, {cx - d.x, y - d.y}, {cx + d.x, y + d.y}};
    }

    float Score(const Outcome& o) const {
        Vector2 target = o.goal;
        for (Vector2 v : opt_.via)
            if (v.y > o.pos.y - 0.6f) {  // not yet risen clear above it
                target = v;
                break;
            }
        float apex = o.pos.y + o.vel.y * o.vel.y / (2 * kGravity);
        return -(std::fabs(o.pos.x - target.x) * 1.5f +
                 std::fabs(std::min(apex, target.y + 1) - target.y));
    }

    bool Search(std::vector<Stroke>& plan, const Outcome& at, int depth) {
        if (depth > 24 || plays_ >= opt_.budget) return false;
        struct Tried {
            Stroke stroke;
            Outcome outcome;
            float score;
        };
        std::vector<Tried> tried;
        for (const Stroke& s : Candidates(at)) {
            plan.push_back(s);
            Outcome o = Play(plan);
            plan.pop_back();
            if (o.kind == Outcome::CLEARED) {
                plan.push_back(s);
                return true;
            }
            if (o.kind == Outcome::RISING) tried.push_back({s, o, Score(o)});
            if (opt_.verbose && depth == 0)
                std::printf(
                    "  rope (%.2f, %.2f)-(%.2f, %.2f) at frame %ld: outcome %d at frame %ld (%.2f, "
                    "%.2f)\n",
                    s.from.x, s.from.y, s.to.x, s.to.y, s.frame, static_cast<int>(o.kind), o.frame,
                    o.pos.x, o.pos.y);
            if (plays_ >= opt_.budget) return false;
        }
        std::stable_sort(tried.begin(), tried.end(),
                         [](auto& a, auto& b) { return a.score > b.score; });
        // Only the most promising few are followed further.
        if (tried.size() > 3) tried.resize(3);
        for (auto& t : tried) {
            plan.push_back(t.stroke);
            if (Search(plan, t.outcome, depth + 1)) return true;
            plan.pop_back();
        }
        return false;
    }

    int Run() {
        Log::SetDestination("");
        Application::SetHeadless(true);
        data_ =
            (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                       : std::filesystem::temp_directory_path()) /
            ("sunrise-solver-" + std::to_string(::getpid()));
        std::vector<Stroke> plan;
        Outcome first = Play(plan);
        if (opt_.verbose)
            std::printf("start: outcome %d at frame %ld, sun at (%.2f, %.2f)\n",
                        static_cast<int>(first.kind), first.frame, first.pos.x, first.pos.y);
        bool cleared = first.kind == Outcome::CLEARED ||
                       (first.kind == Outcome::RISING && Search(plan, first, 0));
        Settings::Close();
        std::filesystem::remove_all(data_);
        if (!cleared) {
            std::fprintf(stderr, "stage_solver: no way found after %d plays\n", plays_);
            return 1;
        }
        Outcome end = Play(plan);
        Settings::Close();
        std::filesystem::remove_all(data_);
        ToReplay(plan, opt_).Save(opt_.out);
        std::printf("cleared with %zu ropes at frame %ld (%d plays)\n", plan.size(), end.frame,
                    plays_);
        return 0;
    }

  private:
    Options opt_;
    std::filesystem::path data_;
    int plays_ = 0;
};

bool ParsePoint(const char* s, Vector2& out) {
    return std::sscanf(s, "%f,%f", &out.x, &out.y) == 2;
}
bool ParseDrag(const char* s, std::pair<Vector2, Vector2>& out) {
    return std::sscanf(s, "%f,%f,%f,%f", &out.first.x, &out.first.y, &out.second.x,
                       &out.second.y) == 4;
}
}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* a = argv[i];
        const char* v = nullptr;
        Vector2 p;
        std::pair<Vector2, Vector2> d;
        if (!std::strcmp(a, "--stage") && (v = next()))
            opt.stage = std::atoi(v);
        else if (!std::strcmp(a, "--scene") && (v = next()))
            opt.scene = v;
        else if (!std::strcmp(a, "--frames") && (v = next()))
            opt.maxFrames = std::atol(v);
        else if (!std::strcmp(a, "--budget") && (v = next()))
            opt.budget = std::atoi(v);
        else if (!std::strcmp(a, "--via") && (v = next()) && ParsePoint(v, p))
            opt.via.push_back(p);
        else if (!std::strcmp(a, "--drag") && (v = next()) && ParseDrag(v, d))
            opt.drags.push_back(d);
        else if (!std::strcmp(a, "--prefix") && (v = next())) {
            std::string err;
            opt.prefix = Replay::Load(v, err);
            if (!opt.prefix) {
                std::fprintf(stderr, "stage_solver: %s\n", err.c_str());
                return 2;
            }
        } else if (!std::strcmp(a, "--verbose"))
            opt.verbose = true;
        else if (a[0] != '-' && opt.out.empty())
            opt.out = a;
        else {
            std::fprintf(stderr,
                         "usage: stage_solver OUT.json [--stage N | --scene NAME] [--via X,Y]... "
                         "[--drag X,Y,X,Y]... [--frames N] [--budget N] [--prefix FILE] "
                         "[--verbose]\n");
            return 2;
        }
    }
    if (opt.prefix && !opt.drags.empty()) {
        std::fprintf(stderr, "stage_solver: --drag goes in the prefix when there is one\n");
        return 2;
    }
    if (opt.out.empty()) {
        std::fprintf(stderr, "stage_solver: no output file\n");
        return 2;
    }
    return Solver(std::move(opt)).Run();
}
