// Every thrown object (the sun, bombs, scissors): speed limit, first jump, contact
// responses, and its three endings: clear, failure and explosion.
#pragma once

#include <cstdint>
#include <string>

#include "gimmick/ThrownObject.h"
#include "platform/animation/animation.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/graphics.h"

class GameMaster;

class BallController : public ThrownObject {
    SUNRISE_TYPE(BallController)
  public:
    // STATUS (NORMAL, DEAD) and `status` are the thrown object's (ThrownObject).

    Ref<GameMaster> gm;
    Ref<Animator> anim;
    Ref<Rigidbody2D> rb;
    float gravityScale = 3;
    TemplateRef hitEffectObj;
    TemplateRef explosionObj;
    Ref<GameObject> pukupukuEffect;
    Ref<GameObject> clearEffect;
    Ref<GameObject> failEffect;
    Ref<GameObject> fallFailEffect;
    bool firstjump = false;
    Ref<GameObject> TouchGuardPanel;
    bool cantExplode = false;
    float vx = 0, vy = 0;
    float maxspeed = 12;
    // A gimmick met slower than this (units/s towards its surface) is a landing, not a hit:
    // no push. The push alone lifts a resting sun about 2 units/s, so a sun sitting on a
    // gimmick would otherwise hop on it for ever (it lands at most at 2 / (1 - 0.3)).
    static constexpr float kGimmickHitSpeed = 4.0f;
    bool isVibrate = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // How fast the object closes on the other body at the contact points (units/s).
    float ApproachSpeed(const Collision2D& collision) const;

    void SetSkin();
    // All sprites stored under `fileName`, searched in order for `spriteName`.
    static SpriteRef Load(const std::string& fileName, const std::string& spriteName);
    void Initialize();
    void SetStart();
    void SetInitialVelocity(Vector2 velo, float angVelo);
    void NotBomb();
    void Explode();
    void ExplodeDelay();

    Routine ClearMove();
    Routine FailMove();
    Routine RandomWaitExplode();
    Routine RandomPosExplode();

  private:
    void ShowChild(const Ref<GameObject>& child, bool shown);
    void SetTrail(bool on);
    void Stop(bool kinematic);
    GameObject* MakeExplosion(Vector3 position, float scale);
    // The stage's count of scissor cuts at this object's last counted contact.
    int32_t cutsAtLastContact_ = 0;
};
