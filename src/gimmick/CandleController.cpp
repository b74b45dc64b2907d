// Candles.
#include "gimmick/CandleController.h"

#include "feedback/SeManager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template_parts.h"
#include "progress/CandleManager.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(
    CandleController, MoveObjectController,
    .Field("onFire", &CandleController::onFire).Method("Unlight", &CandleController::Unlight))

void CandleController::Awake() {
    TemplateParts parts(*gameObject());
    flame_ = parts.Child("Body/Flame");
    glow_ = parts.Child("Glow");
    parts.Report();
}

void CandleController::ShowLit(bool lit) {
    if (flame_) flame_->SetActive(lit);
    if (glow_) glow_->SetActive(lit);
}

void CandleController::OnTriggerEnter2D(Collider2D& other) {
    GameObject* entering = other.gameObject();
    if (!entering) return;
    Log::Info(entering->name);
    if (!entering->CompareTag("Ball") || onFire) return;
    ShowLit(true);
    onFire = true;
    if (auto* circle = gameObject()->GetComponent<CircleCollider2D>()) circle->SetEnabled(false);
    if (auto* se = FindObjectOfType<SeManager>()) se->playCandle();
    CandleManager::IncrementCandleCount();
    CandleManager::SaveCandleCount();
    if (auto* gm = PlayedStage::OfLoadedStage()) ++gm->candlesLit;
}

void CandleController::Unlight() {
    ShowLit(false);
    if (auto* circle = gameObject()->GetComponent<CircleCollider2D>()) circle->SetEnabled(true);
    onFire = false;
}
