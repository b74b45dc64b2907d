// A rope: follows the stroke while it is drawn, snaps to free anchors, is placed when the
// stroke is lifted (dropped when it is lost), and breaks (with or without its effect). Its
// template's parts: "Collision" (with the RopeCollisionController), "RopeSprite",
// "BreakEffect", "ColForTouch" (the tap area) and "Glow".
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/render/graphics.h"

class PlayedStage;
class RopeController;
class RopeCollisionController;

class RopeBehavior : public Behaviour {
    SUNRISE_TYPE(RopeBehavior)
  public:
    // Every rope length is the world distance times this factor.
    static constexpr float kLengthFactor = 3.12f;
    // Half the width of the rope's collision box (the template's 0.14) at x scale 1.
    static constexpr float kHalfWidth = 0.07f;

    bool isStretching = false;
    bool isBreaking = false;
    Ref<GameObject> hitParticle;
    Ref<RopeController> startRC;
    Ref<RopeController> endRC;
    PlayedStage* gm = nullptr;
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
    // Shown where a free-drawn stroke that cannot be placed is let go; may be empty.
    TemplateRef rejectEffect;
    // Glow along a free-drawn rope while it is drawn: warm when it will be placed, red when
    // it will not (too short, or ending above the goal). The template's "Glow".
    Color drawGlow{1, 0.96f, 0.78f, 0.7f};
    Color rejectGlow{0.94f, 0.28f, 0.44f, 0.85f};
    // Below this speed (units/s) a sun is at rest for a stroke let go across it.
    static constexpr float kRestingSpeed = 1.0f;

    void Awake() override;
    void Update() override;

    void Initialized(RopeController* rc);
    void Broken(bool playEffect);
    // Gone at the end of this frame whatever its state (breaking included), with its
    // free-drawn anchors; snap anchors are shown free.
    void Remove();
    // Puts the break effect at the point of the rope nearest `world`, at its own size
    // (not stretched with the rope).
    void PlaceBreakEffect(Vector3 world);
    Routine PlayEffect();

  private:
    void Draw();
    Ref<GameObject> collision_, sprite_, breakEffect_, tapArea_, glow_;
    Ref<SpriteRenderer> glowSprite_;
    // The stage's goal, found once: a free-drawn stroke may not end above it.
    Ref<GameObject> goal_;
    static void Show(const Ref<GameObject>& part, bool shown);
    // Whether a probe hit is a part of a rope (its collision child or tap area), which a
    // stroke passes over.
    static bool IsRopePart(const GameObject& hit);
    bool aimed_ = false;  // drawn once at the finger: its picture may show
    void TapToRemove();
    void ReleaseEnd();
    void ReleaseAnchors();
    void FreeAnchors();
    void AimAt(Vector3 screenDelta, float worldLength);
    void SetColor(Color c);
    bool IsFreeDraw() const;
    bool StageEnded() const;
    void SetGlow(const Color* c);
    void ShowRejected();
    bool AcrossTheSun(Vector3& c, Vector3& u, float& reach) const;
    void PlaceAcrossTheSun();
};
