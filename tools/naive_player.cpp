// Plays a stage as a naive player would, to measure how hard it is: closed-loop, seeing only
// what the screen shows (where the sun, the goal and the drawn ropes are), and that a reaction
// time late; each stroke takes a human's time (finger down, moves, up) and misses its aim by
// a little. It never looks at a shipped solution. Over N attempts it reports the clear rate,
// the ropes a clear took and the time to clear.
//   naive_player --stage N | --scene NAME [--habit climb|bounce|idle] [--attempts N] [--seed S]
//                [--reaction SECONDS] [--stroke SECONDS] [--aim SIGMA] [--frames N] [--tsv]
//                [--replay-out FILE]
// Habits: climb draws a rope under the falling sun, tilted toward the goal (the ladder a
// naive player climbs); bounce tilts the rope so the sun's reflected path heads for the goal;
// idle presses START and draws nothing (how long a timed stage gives before it ends by itself).
// --replay-out writes the first attempt as a replay (world-space pointer events), to watch
// with `sunrise --replay FILE`.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
// A rising sun slows a little faster than it falls (as watched on the screen).
constexpr float kRiseDecel = kGravity * 1.15f;
// Motion is judged over a tenth of a second: the physics steps at its own rate, so frame to
// frame the sun sometimes seems not to move.
constexpr long kSpan = 6;
constexpr float kBounceTime = 0.9f;  // a rope's throw up and down again, roughly
constexpr float kRopeHalf = 1.3f;
constexpr float kScreenHalfWidth = 3.4f;
constexpr float kMinStroke = 0.2f;  // no human finger draws a rope faster
constexpr long kStartClick = 10;    // the player presses START once the stage shows
constexpr long kFingerLift = 4;     // frames between one stroke's up and the next down
constexpr long kStillFrames = 300;  // a sun that has not moved for 5 s is stuck
constexpr const char* kStartButton = "Canvas/StartPanel/Card/StartButton";

enum class Habit { CLIMB, BOUNCE, IDLE };

struct Options {
    std::optional<int> stage;
    std::string scene;
    Habit habit = Habit::CLIMB;
    int attempts = 10;
    uint64_t seed = 1;
    float reaction = 0.3f;
    float stroke = kMinStroke;
    float aim = 0.15f;
    long maxFrames = 3600;
    bool tsv = false;
    std::string replayOut;
};

// Seeded and the same on every platform (the standard distributions are not).
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double Uniform() {  // (0, 1)
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
    }
    float Gauss(float sigma) {
        return static_cast<float>(sigma * std::sqrt(-2 * std::log(Uniform())) *
                                  std::cos(6.283185307179586 * Uniform()));
    }

  private:
    uint64_t s_;
};

// What the screen shows on one frame.
struct Sight {
    bool sun = false, goal = false;
    Vector2 sunPos, goalPos;
    int ropes = 0;  // drawn ropes the sun has not yet broken
    GameMaster::STATUS status = GameMaster::STATUS::READY;
};

struct Attempt {
    bool started = false;  // START was pressed and the run began
    bool cleared = false;
    int ropes = 0;
    long framesToClear = 0;
    long framesLasted = 0;  // from START to the attempt's end, whatever the end
    Replay replay;
};

Vector2 ToScreen(Vector2 w) {
    Camera* cam = Camera::main();
    if (!cam) return w;
    Vector3 s = cam->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

Sight Look() {
    Sight s;
    if (auto* gm = FindObjectOfType<GameMaster>()) s.status = gm->status;
    if (GameObject* sun = FindWithTag("Ball")) {
        Vector3 p = sun->transform().position();
        s.sun = true;
        s.sunPos = {p.x, p.y};
    }
    if (GameObject* g = FindObject("Goal")) {
        Vector3 p = g->transform().position();
        s.goal = true;
        s.goalPos = {p.x, p.y};
    }
    for (auto* r : FindObjectsOfType<RopeBehavior>())
        if (!r->isBreaking) ++s.ropes;
    return s;
}

class NaivePlayer {
  public:
    explicit NaivePlayer(Options o) : opt_(std::move(o)) {
        reactionFrames_ = std::max(1L, std::lround(opt_.reaction / kFrame));
        strokeFrames_ = static_cast<long>(std::ceil(opt_.stroke / kFrame - 1e-4));
    }

    Attempt Play(int index) {
        Settings::Close();
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        Settings::Open(data_.string());
        Application::SetDataDir(data_.string());
        Random::SetSeed(1);  // the game's own chance as a replay of this attempt will see it
        GoogleMobileAdManager::ForgetSession();
        Rng rng(opt_.seed * 1000003ull + static_cast<uint64_t>(index));
        Attempt out;
        World world(SUNRISE_ASSET_DIR);
        PlayedStage::Current().createStage = opt_.stage.has_value();
        PlayedStage::Current().stageNo = opt_.stage.value_or(1);
        if (!world.LoadSceneNow(opt_.scene.empty() ? "main" : opt_.scene)) {
            noScene_ = true;
            return out;
        }

        std::vector<Sight> seen(1);  // seen[f]: the screen after frame f
        std::vector<ReplayEvent> pending;
        auto add = [&](long frame, const char* type, Vector2 p) {
            ReplayEvent e;
            e.frame = frame;
            e.type = type;
            e.pos = {std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000};
            e.world = true;
            pending.push_back(e);
        };
        {
            ReplayEvent click;
            click.frame = kStartClick;
            click.type = "click";
            click.target = kStartButton;
            pending.push_back(click);
        }
        long busyUntil = kStartClick;  // the finger is free from this frame on
        long lastUp = -1;
        float lastRopeY = 0;
        long stillSince = 0;
        long frame = 1;
        for (; frame <= opt_.maxFrames; ++frame) {
            if (frame > busyUntil && opt_.habit != Habit::IDLE) {
                if (auto stroke = Decide(seen, frame, lastUp, lastRopeY, rng)) {
                    auto [from, to] = *stroke;
                    long up = frame + strokeFrames_;
                    add(frame, "down", from);
                    for (long m = frame + 1; m < up; ++m)
                        add(m, "move",
                            from + (to - from) * (static_cast<float>(m - frame) / strokeFrames_));
                    add(up, "up", to);
                    lastUp = up;
                    lastRopeY = (from.y + to.y) / 2;
                    busyUntil = up + kFingerLift;
                    ++out.ropes;
                }
            }
            for (const ReplayEvent& e : pending)
                if (e.frame == frame) {
                    ApplyReplayEvent(e, ToScreen);
                    out.replay.Add(e);
                }
            world.Frame(kFrame);
            Sight now = Look();
            seen.push_back(now);
            out.started = out.started || now.status == GameMaster::STATUS::START;
            if (now.status == GameMaster::STATUS::CLEARED) {
                out.cleared = true;
                out.framesToClear = frame - kStartClick;
                break;
            }
            if (now.status == GameMaster::STATUS::FAILED) break;
            // (A boss's sun comes in later, thrown by the villain: no sun is no end.)
            if (!FindObjectOfType<GameMaster>()) break;
            const Sight& before = seen[frame - 1];
            if (!before.sun || (now.sunPos - before.sunPos).Magnitude() > 0.01f)
                stillSince = frame;
            else if (now.status == GameMaster::STATUS::START && frame - stillSince > kStillFrames &&
                     opt_.habit != Habit::IDLE)
                break;  // resting where no rope can reach it: the player gives up
        }
        out.framesLasted = std::min(frame, opt_.maxFrames) - kStartClick;
        Settings::Close();
        std::filesystem::remove_all(data_);
        return out;
    }

    int Run() {
        Log::SetDestination("");
        Application::SetHeadless(true);
        data_ =
            (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                       : std::filesystem::temp_directory_path()) /
            ("sunrise-naive-" + std::to_string(::getpid()));
        int clears = 0;
        double ropes = 0;
        std::vector<long> times, lasted;
        for (int i = 0; i < opt_.attempts; ++i) {
            Attempt a = Play(i);
            if (noScene_) {
                std::fprintf(stderr, "naive_player: no scene \"%s\"\n", opt_.scene.c_str());
                return 1;
            }
            if (!a.started) {  // no such stage, or a scene with no START to press
                std::fprintf(stderr, "naive_player: %s never started\n", Name().c_str());
                return 1;
            }
            if (i == 0 && !opt_.replayOut.empty() && !a.replay.Save(opt_.replayOut)) {
                std::fprintf(stderr, "naive_player: cannot write %s\n", opt_.replayOut.c_str());
                return 1;
            }
            lasted.push_back(a.framesLasted);
            if (!a.cleared) continue;
            ++clears;
            ropes += a.ropes;
            times.push_back(a.framesToClear);
        }
        double meanRopes = clears ? ropes / clears : 0;
        long median = Median(times);
        std::string name = Name();
        if (opt_.tsv)
            std::printf("%s\t%d\t%d\t%.1f\t%ld\t%.1f\t%ld\n",
                        opt_.stage ? std::to_string(*opt_.stage).c_str() : opt_.scene.c_str(),
                        opt_.attempts, clears, meanRopes, median, median * kFrame, Median(lasted));
        else if (clears)
            std::printf(
                "%s: cleared %d of %d (%.0f %%), %.1f ropes a clear, median %ld frames (%.1f s)\n",
                name.c_str(), clears, opt_.attempts, 100.0 * clears / opt_.attempts, meanRopes,
                median, median * kFrame);
        else
            std::printf("%s: cleared 0 of %d\n", name.c_str(), opt_.attempts);
        return 0;
    }

  private:
    static long Median(std::vector<long> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        size_t h = v.size() / 2;
        return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
    }

    std::string Name() const {
        return opt_.stage ? "stage " + std::to_string(*opt_.stage) : "scene " + opt_.scene;
    }

    // The stroke the player starts on `frame`, from what it saw a reaction time ago.
    std::optional<std::pair<Vector2, Vector2>> Decide(const std::vector<Sight>& seen, long frame,
                                                      long lastUp, float lastRopeY, Rng& rng) {
        long at = frame - 1 - reactionFrames_;  // the newest screen the player has taken in
        if (at < 2 * kSpan) return std::nullopt;
        const Sight& s = seen[at];
        const Sight& p = seen[at - kSpan];
        const Sight& pp = seen[at - 2 * kSpan];
        if (s.status != GameMaster::STATUS::START || !s.sun || !p.sun || !pp.sun || !s.goal)
            return std::nullopt;
        Vector2 v = (s.sunPos - p.sunPos) * (1 / (kSpan * kFrame));
        // Just bounced (the last frames disagree on up or down): look again next frame.
        float vBefore = (p.sunPos.y - pp.sunPos.y) / (kSpan * kFrame);
        if ((v.y > 1 && vBefore < -1) || (v.y < -1 && vBefore > 1)) return std::nullopt;
        // Resting a while (on a perch, on a ledge above its last rope): a rope through the bottom
        // of it, to kick it off.
        const Sight& q = seen[at - std::min(at, reactionFrames_)];
        bool resting = v.Magnitude() < 0.3f && q.sun && (q.sunPos - s.sunPos).Magnitude() < 0.05f;
        // Otherwise the last rope waits for the sun as long as the sun is above it and has
        // not been seen rising off it since it was drawn.
        if (!resting && lastUp >= 0 && s.sunPos.y - kSunRadius > lastRopeY - 0.3f) {
            bool used = false;
            for (long f = std::max(lastUp - strokeFrames_, kSpan); f <= at && !used; ++f)
                used = seen[f].sun && seen[f - kSpan].sun &&
                       seen[f].sunPos.y - seen[f - kSpan].sunPos.y > 2.5f * kSpan * kFrame &&
                       seen[f - kSpan].sunPos.y - kSunRadius < lastRopeY + 0.6f;
            if (!used) return std::nullopt;
        }
        float ropeY, t;
        if (v.Magnitude() < 0.3f) {
            if (!resting) return std::nullopt;
            ropeY = s.sunPos.y - kSunRadius + 0.1f;
            t = 0;
        } else {
            // Where the sun comes down, seen from its flight so far: a rope a little under
            // its highest point, and never through the sun as it will be once drawn.
            float lead = (frame - at + strokeFrames_) * kFrame;
            float rise = std::max(0.f, v.y) / kRiseDecel;  // time to the top
            float apex = s.sunPos.y + std::max(0.f, v.y) * rise / 2;
            float y = lead < rise ? s.sunPos.y + v.y * lead - kRiseDecel * lead * lead / 2
                                  : apex - kGravity * (lead - rise) * (lead - rise) / 2;
            ropeY = std::min({apex - kSunRadius - 1.0f, y - kSunRadius - 0.4f, s.goalPos.y - 0.3f});
            // Time from the seen position over the top and down to the rope.
            float fall = std::sqrt(2 * std::max(0.f, apex - kSunRadius - ropeY) / kGravity);
            t = rise + fall;
        }
        float cx = std::clamp(s.sunPos.x + v.x * t, -kScreenHalfWidth, kScreenHalfWidth);
        // The rope's tilt: its upward normal (-sin a, cos a) leans the bounce toward the goal.
        float a = 0;
        float dx = s.goalPos.x - cx;
        if (opt_.habit == Habit::CLIMB) {
            // Tilted by how far the sun's sideways drift falls short of reaching the goal's
            // column in about one bounce.
            a = -std::clamp((dx / kBounceTime - v.x) * 0.05f, -0.4f, 0.4f);
        } else {
            // The normal that reflects the incoming velocity onto the line to the goal.
            Vector2 vin{v.x, v.y - kGravity * t};
            Vector2 toGoal{dx, s.goalPos.y - ropeY};
            float speed = vin.Magnitude();
            float len = toGoal.Magnitude();
            if (len > 0.01f && speed > 0.01f) {
                Vector2 n = toGoal * (speed / len) - vin;
                a = std::clamp(std::atan2(-n.x, n.y), -0.7f, 0.7f);
            }
        }
        Vector2 half{kRopeHalf * std::cos(a), kRopeHalf * std::sin(a)};
        Vector2 c{cx, ropeY};
        Vector2 from = c - half + Vector2{rng.Gauss(opt_.aim), rng.Gauss(opt_.aim)};
        Vector2 to = c + half + Vector2{rng.Gauss(opt_.aim), rng.Gauss(opt_.aim)};
        return std::make_pair(from, to);
    }

    Options opt_;
    long reactionFrames_ = 18, strokeFrames_ = 12;
    std::filesystem::path data_;
    bool noScene_ = false;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: naive_player --stage N | --scene NAME [--habit climb|bounce|idle] "
                 "[--attempts N] [--seed S] [--reaction SECONDS] [--stroke SECONDS] "
                 "[--aim SIGMA] [--frames N] [--tsv] [--replay-out FILE]\n");
    return 2;
}

// A whole number or a decimal, the whole argument: "3x" and "" are refused.
bool Number(const char* s, double& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    out = std::strtod(s, &end);
    return *end == '\0' && std::isfinite(out);
}
}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        double n = 0;
        auto number = [&](double lo, double hi) {
            if (!Number(v, n) || n < lo || n > hi) {
                std::fprintf(stderr, "naive_player: %s wants a number from %g to %g, not \"%s\"\n",
                             a, lo, hi, v ? v : "");
                return false;
            }
            ++i;
            return true;
        };
        if (!std::strcmp(a, "--stage")) {
            if (!number(1, 999)) return 2;
            opt.stage = static_cast<int>(n);
        } else if (!std::strcmp(a, "--scene") && v) {
            opt.scene = v;
            ++i;
        } else if (!std::strcmp(a, "--habit") && v) {
            if (!std::strcmp(v, "climb"))
                opt.habit = Habit::CLIMB;
            else if (!std::strcmp(v, "bounce"))
                opt.habit = Habit::BOUNCE;
            else if (!std::strcmp(v, "idle"))
                opt.habit = Habit::IDLE;
            else {
                std::fprintf(stderr, "naive_player: no habit \"%s\" (climb, bounce, idle)\n", v);
                return 2;
            }
            ++i;
        } else if (!std::strcmp(a, "--attempts")) {
            if (!number(1, 100000)) return 2;
            opt.attempts = static_cast<int>(n);
        } else if (!std::strcmp(a, "--seed")) {
            if (!number(0, 1e15)) return 2;
            opt.seed = static_cast<uint64_t>(n);
        } else if (!std::strcmp(a, "--reaction")) {
            if (!number(0, 5)) return 2;
            opt.reaction = static_cast<float>(n);
        } else if (!std::strcmp(a, "--stroke")) {
            if (!number(kMinStroke, 5)) return 2;  // a faster stroke is beyond a human
            opt.stroke = static_cast<float>(n);
        } else if (!std::strcmp(a, "--aim")) {
            if (!number(0, 5)) return 2;
            opt.aim = static_cast<float>(n);
        } else if (!std::strcmp(a, "--frames")) {
            if (!number(60, 1e6)) return 2;
            opt.maxFrames = static_cast<long>(n);
        } else if (!std::strcmp(a, "--tsv")) {
            opt.tsv = true;
        } else if (!std::strcmp(a, "--replay-out") && v) {
            opt.replayOut = v;
            ++i;
        } else {
            return Usage();
        }
    }
    if (!opt.stage && opt.scene.empty()) return Usage();
    return NaivePlayer(std::move(opt)).Run();
}
