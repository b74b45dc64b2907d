// Animation controllers as data: parameters, states playing keyframe clips, transitions on
// conditions or exit times, and clip events that call behaviour methods by name.
// The controller format is described in assets/README.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

struct AnimatorController;  // parsed controller file, shared by every animator using it

// Plays a controller on this object and its children. Advanced once per frame with scaled
// time, after Update and the routines, so parameters set during a frame act in that frame.
class Animator : public Component {
    SUNRISE_TYPE(Animator)
  public:
    // Resource path of the controller file ("Anim/Villain" is assets/Anim/Villain.json).
    std::string controller;
    float speed = 1;

    // Parameters. A trigger stays set until a transition uses it (then it is consumed) or it
    // is reset; setting it again before that has no further effect.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Switches to a state at once, from its start. False (with an error line) if unknown.
    bool Play(const std::string& state);
    const std::string& currentState() const;
    // Seconds and fraction of the clip length played in the current state (not wrapped).
    float stateTime() const { return time_; }
    float normalizedTime() const;
    // False when the controller is missing or failed to load.
    bool hasController() const { return ctrl_ != nullptr; }

    void Awake() override;

    // Engine: one step of `deltaTime` scaled seconds.
    void Advance(float deltaTime);

  private:
    struct Param {
        int kind = 0;  // AnimatorController::ParamKind
        float f = 0;
        int i = 0;
        bool b = false;
    };
    void EnsureLoaded();
    Param* Find(const std::string& name, int kind, const char* op);
    const Param* Find(const std::string& name) const;
    void Enter(int state);
    bool TryTransition();
    void FireEvents(float from, float to, bool inclusiveFrom);
    void ApplyPose();
    void ErrorOnce(const std::string& key, const std::string& message);

    std::shared_ptr<const AnimatorController> ctrl_;
    bool loadTried_ = false;
    std::string loadedPath_;
    std::unordered_map<std::string, Param> params_;
    int state_ = -1;
    float time_ = 0;
    bool freshState_ = false;
    std::vector<Ref<GameObject>> targets_;  // per track of the current clip
    std::vector<std::string> lastSprites_;  // per track: the sprite last written
    std::vector<std::string> reported_;
};

namespace Animation {
// Drops parsed controllers (a changed file is read again by the next animator that loads it).
void ClearCache();
}  // namespace Animation
