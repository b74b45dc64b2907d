// Squash and stretch of the sun's picture on bounces and landings: a few percent flatter
// along the contact normal on the contact frame, a small stretch back, at rest again within
// about a quarter of a second. Purely visual: it moves only the picture object (and turns
// the picture's children back so the squash axis is the normal, not the face's own axes);
// the body, its collider and the root's scale are never touched, so replays stay exact.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

class GameMaster;
class BallController;

class SquashStretch : public Behaviour {
    SUNRISE_TYPE(SquashStretch)
  public:
    // The picture: scaled and turned; its children are turned back.
    Ref<GameObject> picture;
    // Squash per unit of approach speed along the normal, and its cap.
    float perSpeed = 0.012f;
    float maxAmount = 0.09f;
    // Contacts slower than this leave the picture alone (resting, rolling).
    float minSpeed = 1.2f;
    // Seconds from the contact to rest.
    float duration = 0.28f;

    // How much flatter along the normal the picture is `t` seconds after a contact of
    // strength `amount` (negative: stretched). Exactly 0 from `duration` on.
    float AmountAt(float amount, float t) const;
    bool atRest() const { return !active_; }

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

  private:
    void Apply(float amount);
    void Rest();
    bool StoodDown() const;
    void Find();

    Ref<GameMaster> gm_;
    Ref<BallController> bc_;
    Vector3 restScale_{1, 1, 1};
    Vector2 normal_{0, 1};  // world direction, from the contact into the sun
    float amount_ = 0;
    float t_ = 0;
    bool active_ = false;
    bool found_ = false;
};
