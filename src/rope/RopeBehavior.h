// A rope: follows the pointer while it is drawn, snaps to free anchors, is placed on
// release, and breaks (with or without its effect).
#pragma once

#include "platform/behaviour.h"
#include "platform/graphics.h"
#include "platform/reflection.h"
#include "platform/scene.h"

class GameMaster;
class RopeController;
class RopeCollisionController;

class RopeBehavior : public Behaviour {
    SUNRISE_TYPE(RopeBehavior)
  public:
    // Every rope length is the world distance times this factor.
    static constexpr float kLengthFactor = 3.12f;

    bool isStretching = false;
    bool isBreaking = false;
    Ref<GameObject> hitParticle;
    Ref<RopeController> startRC;
    Ref<RopeController> endRC;
    Ref<GameMaster> gm;
    Ref<RopeCollisionController> rcc;
    Ref<SpriteRenderer> ropeSprite;
    Color ngColor{0.5f, 0, 0, 1};
    Color okColor{1, 1, 1, 1};
    Color colColor{1, 1, 1, 1};
    Color noColColor{1, 1, 1, 0.4f};
    Color noAppearColor{1, 1, 1, 0};
    Vector3 anchorPosStart;
    Vector3 anchorPosEnd;
    Vector3 mousePos;
    float lowerLength = 3;
    TemplateRef ropePoint;

    void Awake() override;
    void Update() override;

    void Initialized(RopeController* rc);
    void Broken(bool playEffect);
    Routine PlayEffect();

  private:
    void Draw();
    void TapToRemove();
    void ReleaseEnd();
    void ReleaseAnchors();
    void AimAt(Vector3 screenDelta, float worldLength);
    void SetColor(Color c);
    bool IsFreeDraw() const;
    bool StageEnded() const;
};
