// Ropes: drawing, snapping, placing, tap removal and breaking.
#include "rope/RopeBehavior.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/template_parts.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "rope/RopeCollisionController.h"
#include "rope/RopeController.h"
#include "rope/RopeStroke.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(RopeBehavior, Behaviour,
                    .Field("isStretching", &RopeBehavior::isStretching)
                        .Field("isBreaking", &RopeBehavior::isBreaking)
                        .Field("hitParticle", &RopeBehavior::hitParticle)
                        .Field("ngColor", &RopeBehavior::ngColor)
                        .Field("okColor", &RopeBehavior::okColor)
                        .Field("colColor", &RopeBehavior::colColor)
                        .Field("noColColor", &RopeBehavior::noColColor)
                        .Field("noAppearColor", &RopeBehavior::noAppearColor)
                        .Field("anchorPosStart", &RopeBehavior::anchorPosStart)
                        .Field("anchorPosEnd", &RopeBehavior::anchorPosEnd)
                        .Field("mousePos", &RopeBehavior::mousePos)
                        .Field("lowerLength", &RopeBehavior::lowerLength)
                        .Field("ropePoint", &RopeBehavior::ropePoint)
                        .Field("rejectEffect", &RopeBehavior::rejectEffect)
                        .Field("drawGlow", &RopeBehavior::drawGlow)
                        .Field("rejectGlow", &RopeBehavior::rejectGlow)
                        .Method("Broken", &RopeBehavior::Broken)
                        .Method("PlayEffect", &RopeBehavior::PlayEffect))

namespace {
Vector3 ScreenOf(Vector3 world) {
    Camera* cam = Camera::main();
    return cam ? cam->WorldToScreenPoint(world) : world;
}
}  // namespace

void RopeBehavior::Show(const Ref<GameObject>& part, bool shown) {
    if (part) part->SetActive(shown);
}

bool RopeBehavior::IsRopePart(const GameObject& hit) {
    GameObject* parent = hit.parentObject();
    return parent && parent->GetComponent<RopeBehavior>();
}

// The rope's parts are found as soon as it exists: the anchor that makes a rope starts it
// before the rope's own first frame.
void RopeBehavior::Awake() {
    gm = PlayedStage::OfLoadedStage();
    goal_ = PlayedStage::Current().goal;
    TemplateParts parts(*gameObject());
    rcc = Ref<RopeCollisionController>(parts.Get<RopeCollisionController>("Collision"));
    collision_ = parts.Child("Collision");
    ropeSprite = Ref<SpriteRenderer>(parts.Get<SpriteRenderer>("RopeSprite"));
    sprite_ = parts.Child("RopeSprite");
    breakEffect_ = parts.Child("BreakEffect");
    tapArea_ = parts.Child("ColForTouch");
    glow_ = parts.Child("Glow");
    glowSprite_ = Ref<SpriteRenderer>(parts.Get<SpriteRenderer>("Glow"));
    parts.Report();
}

bool RopeBehavior::IsFreeDraw() const { return gm && gm->mode() == StageMode::FREE_DRAW; }

void RopeBehavior::SetColor(Color c) {
    if (ropeSprite) ropeSprite->color = c;
}

void RopeBehavior::Initialized(RopeController* rc) {
    isStretching = true;
    anchorPosStart = rc->transform().position();
    transform().SetPosition(anchorPosStart);
    startRC = Ref<RopeController>(rc);
    // Its first frame comes one after this one: until it has aimed at the finger it is not
    // drawn, so the template's upright stub never shows. Only the picture waits; the body
    // keeps the timing it always had, so replays play out to the bit.
    Show(sprite_, false);
}

void RopeBehavior::AimAt(Vector3 screenDelta, float worldLength) {
    transform().SetLocalRotation(
        Quaternion::LookRotation({0, 0, 1}, {screenDelta.x, screenDelta.y, 0}));
    transform().SetLocalScale({1, worldLength * kLengthFactor, 1});
}

void RopeBehavior::ReleaseEnd() {
    if (!endRC) return;
    endRC->ReleaseRopeEnd();
    endRC.reset();
}

void RopeBehavior::Update() {
    if (isStretching && StageEnded()) {
        // A stroke still in the hand when the stage clears or fails is dropped, not placed.
        Broken(false);
        return;
    }
    if (isStretching)
        Draw();
    else
        TapToRemove();
}

bool RopeBehavior::StageEnded() const {
    return gm && (gm->status() == StageStatus::CLEARED || gm->status() == StageStatus::FAILED);
}

void RopeBehavior::Draw() {
    const Input::Stroke& stroke = RopeStroke::Now();
    Vector2 pointer = RopeStroke::FingerScreen();
    bool snapped = false;
    for (Collider2D* col : RopeStroke::UnderFinger()) {
        GameObject* hitObj = col->gameObject();
        if (!hitObj || IsRopePart(*hitObj)) continue;
        GameObject* parent = hitObj->parentObject();
        RopeController* a = parent ? parent->GetComponent<RopeController>() : nullptr;
        if (!a || a == startRC.get() || a->retired) {
            SetColor(ngColor);
            continue;
        }
        if (a->haveRope) {
            snapped = a == endRC.get();
            continue;
        }
        SetColor(okColor);
        if (rcc && rcc->isHit) {
            SetColor(ngColor);
            ReleaseEnd();
        } else {
            // Once per snap, not once per frame the finger rests on the anchor.
            if (endRC.get() != a) Log::Info("Rope end snapped to an anchor");
            endRC = Ref<RopeController>(a);
            a->HoldRopeEnd();
        }
        anchorPosEnd = hitObj->transform().position();
        AimAt(ScreenOf(anchorPosEnd) - ScreenOf(anchorPosStart),
              Vector3::Distance(anchorPosStart, anchorPosEnd));
        snapped = true;
    }
    if (!snapped) {
        mousePos = RopeStroke::World(pointer);
        AimAt(Vector3{pointer.x, pointer.y, 0} - ScreenOf(anchorPosStart),
              Vector3::Distance(anchorPosStart, mousePos));
        ReleaseEnd();
        SetColor(rcc && rcc->isHit ? ngColor : okColor);
    }
    float drawnLength = Vector3::Distance(anchorPosStart, mousePos) * kLengthFactor;
    GameObject* goal = IsFreeDraw() && goal_ && goal_->activeInHierarchy() ? goal_.get() : nullptr;
    bool rejected =
        drawnLength < lowerLength || (goal && goal->transform().position().y < mousePos.y);
    if (IsFreeDraw()) {
        SetColor(drawnLength < lowerLength ? noAppearColor : noColColor);
        SetGlow(rejected ? &rejectGlow : &drawGlow);
    }
    if (!aimed_) {
        aimed_ = true;
        Show(sprite_, true);
    }
    // A stroke no longer held ends the rope too: a quick tap can be lifted before the rope's
    // first frame, and its lift edge is then already gone.
    if (!stroke.ended && stroke.held) return;
    if (stroke.lost) {
        // Lost, not lifted (focus or the app gone mid-stroke): nothing is placed.
        Broken(false);
        return;
    }
    if (IsFreeDraw()) {
        if (rejected) {
            ShowRejected();
            Broken(false);
            return;
        }
        SetColor(colColor);
        SetGlow(nullptr);
        PlaceAcrossTheSun();
        GameObject* end = Instantiate(ropePoint, mousePos, Quaternion::Identity());
        endRC = Ref<RopeController>(end ? end->GetComponent<RopeController>() : nullptr);
        if (endRC) {
            endRC->madeAsEnd = true;
            endRC->HoldRopeEnd();
        }
    } else if (!endRC) {
        Broken(false);
        endRC.reset();
        return;
    }
    isStretching = false;
    if (startRC) startRC->RopePlaced();
}

// The sun passes through a stroke while it is drawn, so a stroke can be let go across it.
// Whether it is: the sun's centre `c`, the rope's unit direction `u` and the reach (the
// sun's radius and the rope's half width).
bool RopeBehavior::AcrossTheSun(Vector3& c, Vector3& u, float& reach) const {
    GameObject* sun = FindWithTag("Ball");
    auto* body = sun ? sun->GetComponent<CircleCollider2D>() : nullptr;
    Vector3 along = mousePos - anchorPosStart;
    float length = along.Magnitude();
    if (!body || length <= 0) return false;
    Vector3 s = sun->transform().lossyScale();
    reach = body->radius() * std::max(std::fabs(s.x), std::fabs(s.y)) +
            kHalfWidth * std::fabs(transform().lossyScale().x);
    c = sun->transform().position();
    u = along * (1 / length);
    float t = std::clamp(Vector3::Dot(c - anchorPosStart, u), 0.0f, length);
    Vector3 nearest = anchorPosStart + u * t;
    return Vector3::Distance({c.x, c.y, 0}, {nearest.x, nearest.y, 0}) < reach;
}

// Let go over the centre of a sun at rest (on a ledge, the goal's rim, a gimmick), the
// rope would be made solid inside it and push it down into what it rests on. The player
// meant to lift it: the rope moves along its normal until it only just touches the sun from
// below, and the contact bounces the sun and breaks the rope as any catch does. Across the
// lower half it pushes the sun up off itself, a bounce already; across a moving sun it
// stays where it was drawn, as it always has.
void RopeBehavior::PlaceAcrossTheSun() {
    Vector3 c, u;
    float reach = 0;
    if (!AcrossTheSun(c, u, reach)) return;
    GameObject* sun = FindWithTag("Ball");
    auto* body = sun ? sun->GetComponent<Rigidbody2D>() : nullptr;
    if (!body || body->velocity().Magnitude() >= kRestingSpeed) return;
    Vector3 n{-u.y, u.x, 0};
    if (n.y < 0) n = n * -1.0f;
    float d = Vector3::Dot(c - anchorPosStart, n);
    // A steep rope pushes the sun aside, not down: left as drawn.
    if (d >= 0 || std::fabs(n.y) < 0.26f) return;
    constexpr float kTouch = 0.02f;  // a hair of overlap, so the contact begins at once
    Vector3 shift = n * (d - (reach - kTouch));
    anchorPosStart = anchorPosStart + shift;
    mousePos = mousePos + shift;
    transform().SetPosition(anchorPosStart);
    if (startRC) startRC->transform().SetPosition(startRC->transform().position() + shift);
}

void RopeBehavior::SetGlow(const Color* c) {
    if (!glow_) return;
    glow_->SetActive(c != nullptr);
    if (!c) return;
    if (glowSprite_) glowSprite_->color = *c;
}

// The stroke is let go where it cannot stay: a red ghost of it shakes and fades there.
void RopeBehavior::ShowRejected() {
    if (rejectEffect.empty()) return;
    GameObject* ghost = Instantiate(rejectEffect, anchorPosStart, transform().rotation());
    if (!ghost) return;
    ghost->transform().SetLocalScale(transform().localScale());
    Destroy(ghost, 0.6f);
}

void RopeBehavior::PlaceBreakEffect(Vector3 world) {
    Transform* effect = breakEffect_ ? &breakEffect_->transform() : nullptr;
    if (!effect) return;
    Vector3 along = transform().up();
    float length = transform().localScale().y / kLengthFactor;
    float t = std::clamp(Vector3::Dot(world - anchorPosStart, along), 0.0f, length);
    effect->SetPosition(anchorPosStart + along * t);
    Vector3 s = transform().localScale();
    effect->SetLocalScale({s.x != 0 ? 1 / s.x : 1, s.y != 0 ? 1 / s.y : 1, 1});
}

void RopeBehavior::TapToRemove() {
    if (!RopeStroke::Now().pressed || !gm) return;
    if (gm->status() != StageStatus::START || gm->mode() == StageMode::FREE_DRAW) return;
    Collider2D* hit = RopeStroke::PressHit();
    if (hit && tapArea_ && hit->gameObject() == tapArea_.get()) Broken(false);
}

void RopeBehavior::ReleaseAnchors() {
    if (IsFreeDraw()) {
        if (endRC) Destroy(endRC->gameObject());
        if (startRC) Destroy(startRC->gameObject());
    } else {
        if (startRC) startRC->Grab(false);
        if (endRC) endRC->Grab(false);
    }
}

void RopeBehavior::FreeAnchors() {
    isStretching = false;
    isBreaking = true;
    // Free-drawn anchors go with their rope; until then no stroke may use them.
    if (startRC) startRC->RopeBroken(IsFreeDraw());
    if (endRC) endRC->RopeBroken(IsFreeDraw());
}

void RopeBehavior::Broken(bool playEffect) {
    if (isBreaking) return;
    FreeAnchors();
    if (playEffect) {
        StartRoutine(PlayEffect());
        return;
    }
    ReleaseAnchors();
    Destroy(gameObject());
}

void RopeBehavior::Remove() {
    StopAllRoutines();
    FreeAnchors();
    ReleaseAnchors();
    Destroy(gameObject());
}

Routine RopeBehavior::PlayEffect() {
    Show(sprite_, false);
    Show(breakEffect_, true);
    co_await Wait(0.2f);
    Show(collision_, false);
    co_await Wait(0.3f);
    Show(breakEffect_, false);
    ReleaseAnchors();
    co_await Wait(1.0f);
    Destroy(gameObject());
}
