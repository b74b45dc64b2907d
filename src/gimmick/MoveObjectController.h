// The gimmick base: a straight back-and-forth movement set by four numbers, grabbing and
// dragging before play starts (with an optional control handle), the start signal and the
// two resets, and the design number read from the object's name.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "stage/Stage.h"

class PlayedStage;

class MoveObjectController : public Behaviour {
    SUNRISE_TYPE(MoveObjectController)
  public:
    PlayedStage* gm = nullptr;
    float speedX = 0;
    float speedY = 0;
    float moveX = 0;
    float moveY = 0;
    GimmickInfo::GIMMICK_TYPE type = GimmickInfo::GIMMICK_TYPE::CHECKPOINT;
    int32_t signX = 1;
    int32_t signY = 1;
    bool isStarted = false;
    Vector2 pos;
    Vector2 startPos;
    int32_t pattern = -1;
    Vector3 startRotate;
    bool catchObj = false;
    Ref<GameObject> gimmickCtrl;

    void Start() override;
    virtual void setstartPos();
    virtual void Initialize();
    void Update() override;

    void SetStart();
    void SetGimmickController();

    // The digits of `name` read as one decimal number ("a2b1" is 21); -1 without digits or
    // when they do not fit a 32-bit integer.
    static int32_t DigitsOf(const std::string& name);

  protected:
    // The object the drag moves: the parent, or the object itself at the top of the scene.
    Transform& Holder();

  private:
    void Move();
    void Drag();
};
