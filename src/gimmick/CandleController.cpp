// Candles.
#include "gimmick/CandleController.h"

#include "feedback/SeManager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "progress/CandleManager.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(
    CandleController, MoveObjectController,
    .Field("onFire", &CandleController::onFire).Method("Unlight", &CandleController::Unlight))

void CandleController::ShowLit(bool lit) {
    Transform& t = transform();
    if (t.childCount() > 0 && t.GetChild(0)->childCount() > 0)
        t.GetChild(0)->GetChild(0)->gameObject()->SetActive(lit);
    if (t.childCount() > 1) t.GetChild(1)->gameObject()->SetActive(lit);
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
