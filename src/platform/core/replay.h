// Input replays: a JSON array of events, each at a frame number. The same format is
// written by recording, so a recorded session plays back as it was played.
//   {"frame": 12, "type": "down", "x": 270, "y": 480, "space": "screen"}   // also move, up
//   {"frame": 30, "type": "click", "target": "Canvas/StartPanel/StartButton"}
//   {"frame": 40, "type": "back"} / "pause" / "resume"
// Screen positions are pixels from the bottom left; world positions are converted through
// the main camera when the event is applied.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

struct ReplayEvent {
    long frame = 0;
    std::string type;    // down, move, up, click, back, pause, resume
    Vector2 pos;         // for down/move/up
    bool world = false;  // pos is in world units
    std::string target;  // for click
};

class Replay {
  public:
    // Larger files are refused: a replay is read whole before the run starts.
    static constexpr size_t kMaxBytes = 16u << 20;
    // Pointer coordinates beyond this (pixels or scene units) are refused.
    static constexpr float kMaxCoordinate = 1e5f;

    // Parses a replay; on failure returns nullopt and sets `error` to one line.
    static std::optional<Replay> Parse(const std::string& text, std::string& error);
    static std::optional<Replay> Load(const std::string& file, std::string& error);

    const std::vector<ReplayEvent>& events() const { return events_; }
    void Add(ReplayEvent e);
    std::string ToJson() const;
    bool Save(const std::string& file) const;

    // Events of `frame`, in file order.
    std::vector<const ReplayEvent*> EventsAt(long frame) const;
    long lastFrame() const;

  private:
    std::vector<ReplayEvent> events_;
    // Indices of events_ sorted by frame (stable, so file order holds within a frame).
    mutable std::vector<size_t> byFrame_;
    mutable bool indexed_ = true;
};

// Applies one event to the running game: pointer events to Input (world positions through
// the main camera), clicks to the UI, back/pause/resume to the application. `converter`
// turns world points into screen points (the main camera's), when given.
using WorldToScreenFn = Vector2 (*)(Vector2 world);
void ApplyReplayEvent(const ReplayEvent& e, WorldToScreenFn converter);
// Clicks are delivered through this hook (set by the UI layer).
void SetReplayClickHandler(bool (*handler)(const std::string& objectPath));
