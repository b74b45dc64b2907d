// The thrower: a pipe whose window opens while the stage waits to start, with the villain
// inside throwing the thrower's item once the run has begun. The throws are paced by the
// villain's animation, whose release point calls VillanAnimController::Throwed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "play/BombThrower.h"

class GameMaster;

class StartPipeController : public Behaviour, public BombThrower {
    SUNRISE_TYPE(StartPipeController)
  public:
    // Index into fallObjects.
    enum class FALL_OBJECT : int32_t {
        BOMB_LIGHT = 0,
        BOMB_NORMAL = 1,
        BOMB_HEAVY = 2,
        BOMB_TIME = 3,
        SCISSORS = 4,
        TAIYO = 5
    };

    Ref<GameMaster> gm;
    Ref<Animator> anim_w;
    Ref<Animator> anim_v;
    Vector3 instantiateVec{};
    float delay = 0;
    float frequency = 0;
    // Throws per run; 0 means no limit.
    float bomNum = 1;
    Vector2 initVelo{};
    float initAngVelo = 0;
    FALL_OBJECT villanItem = FALL_OBJECT::BOMB_NORMAL;
    int32_t limitForTimeBomb = 0;
    std::vector<TemplateRef> fallObjects;
    TemplateRef fallObject;
    float throwedNum = 0;
    // Kept for the scene's timing values; nothing compares it, the animation paces throws.
    float time = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Makes one thrown object at the instantiate point; a bomb greys out one icon of the
    // HUD's bomb row.
    void throwBomb();
    // The item is one of the bombs (light, normal, heavy, time).
    bool ThrowsBombs() const override;
    float BombsToThrow() const override { return bomNum; }
    void SetInit(float delay, float frequency, float bomNum, Vector2 initVelo, float initAngVelo,
                 FALL_OBJECT villanItem, int32_t limit);

  private:
    TemplateRef ItemTemplate() const;
    Vector3 InstantiatePoint() const;
};
