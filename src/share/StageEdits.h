// The stage editor's model of one made stage: every edit (place, move, turn, scale, delete)
// changes the record and is kept, so that it can be undone and redone. Edits keep the record
// within what a shared stage may hold (SharedStage): positions inside the stage, scales in
// range, at most as many entries as a stage may have. The goal and the throwers are required:
// they move, turn and scale, but are never deleted. Moves snap to a grid unless it is off;
// turns go in 15° steps unless free. A drag is one edit however many moves it makes.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "stage/Stage.h"

class StageEdits {
  public:
    enum class Kind { Goal, Gimmick, Wall, Device };
    struct Entry {
        Kind kind = Kind::Goal;
        size_t index = 0;  // within its list (0 for the goal)
        bool operator==(const Entry&) const = default;
    };

    static constexpr float kGrid = 0.25f;     // snap grid, scene units
    static constexpr float kTurnStep = 15.f;  // degrees
    static constexpr size_t kMaxUndo = 200;   // the oldest edits are forgotten first

    // Starts from `stage`; a stage without a goal gets one where the maker's scene has it.
    explicit StageEdits(Stage stage);

    const Stage& stage() const { return stage_; }
    bool snap = true;

    // Each edit returns false and changes nothing (and keeps nothing) when it is refused:
    // an entry that does not exist, a list that is full, a required entry deleted.
    bool Place(const GimmickInfo& gimmick);
    bool Place(const WallInfo& wall);
    bool Place(const DeviceInfo& device);
    // Moves an entry to `to` (snapped, kept inside the stage). While `dragging`, moves of the
    // same entry join the edit before them: undo puts the entry back where the drag began.
    bool Move(Entry entry, Vector2 to, bool dragging = false);
    // Ends a drag: the next move is a new edit.
    void EndDrag() { dragging_.reset(); }
    // Turns to `degrees` about z: to the nearest 15° step, or exactly when `free`.
    bool Turn(Entry entry, float degrees, bool free = false);
    // Scales by `factor` on x and y, kept within the template's sensible range.
    bool Scale(Entry entry, float factor);
    bool Delete(Entry entry);
    // True when there was something to undo or redo.
    bool Undo();
    bool Redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Required entries: the goal and every thrower.
    bool IsRequired(Entry entry) const;

  private:
    bool Exists(Entry entry) const;
    Vector2* PosOf(Entry entry);
    Vector3* ScaleOf(Entry entry);
    float* TurnOf(Entry entry);
    Vector2 Snapped(Vector2 p) const;
    // Keeps the state before an edit for undo; a new edit forgets what could be redone.
    void Remember();

    Stage stage_;
    std::vector<Stage> undo_, redo_;
    std::optional<Entry> dragging_;
};
