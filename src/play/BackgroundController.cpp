// Backdrop.
#include "play/BackgroundController.h"

#include "platform/core/scene.h"
#include "platform/render/graphics.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(BackgroundController, Behaviour,
                    .Field("target", &BackgroundController::target)
                        .Field("nightBg", &BackgroundController::nightBg)
                        .Field("moon", &BackgroundController::moon)
                        .Field("morningBg", &BackgroundController::morningBg)
                        .Field("alpha", &BackgroundController::alpha)
                        .Field("speed", &BackgroundController::speed)
                        .Method("nightToMorning", &BackgroundController::nightToMorning))

namespace {
// One set of pictures per world of fifteen stages; the third world goes on without end.
const char* WorldOf(int stageNo) {
    if (stageNo <= 15) return "01";
    if (stageNo <= 30) return "02";
    return "03";
}
SpriteRenderer* SpriteOf(const Ref<GameObject>& o) {
    return o ? o->GetComponent<SpriteRenderer>() : nullptr;
}
void Place(const Ref<GameObject>& o, Vector3 p) {
    if (o) o->transform().SetPosition(p);
}
}  // namespace

std::string BackgroundController::NightSprite(int stageNo) {
    return std::string("Yokai/bg/Bg_") + WorldOf(stageNo) + "_night";
}
std::string BackgroundController::MorningSprite(int stageNo) {
    return std::string("Yokai/bg/Bg_") + WorldOf(stageNo) + "_morning";
}

void BackgroundController::Start() {
    gm = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    if (auto* own = gameObject()->GetComponent<SpriteRenderer>()) {
        BgRed = own->color.r;
        BgGreen = own->color.g;
        BgBlue = own->color.b;
    }
    if (auto* m = SpriteOf(moon)) {
        MoonRed = m->color.r;
        MoonGreen = m->color.g;
        MoonBlue = m->color.b;
    }
    if (auto* n = SpriteOf(nightBg)) n->sprite = Sprites::Load(NightSprite(GameMaster::stageNo));
    if (auto* m = SpriteOf(morningBg))
        m->sprite = Sprites::Load(MorningSprite(GameMaster::stageNo));
}

void BackgroundController::Update() {
    if (!target) {
        target = Ref<GameObject>(FindWithTag("Ball"));
    } else {
        // The controller sits on the night picture, so each step reads where the one before
        // left it.
        Vector3 ball = target->transform().position();
        if (nightBg && ball.y > nightBg->transform().position().y + 3) {
            Vector3 o = transform().position();
            Place(nightBg, {o.x, ball.y - 3, o.z});
            Place(morningBg, {o.x, ball.y - 3, o.z});
        }
        if (ball.x != 0) {
            Vector3 o = transform().position();
            Place(nightBg, {ball.x * 0.99f, o.y, o.z});
            Place(morningBg, {ball.x * 0.99f, o.y, o.z});
        }
    }
    if (gm && gm->status == GameMaster::STATUS::CLEARED && target) nightToMorning();
}

void BackgroundController::setposition(Vector3 position) {
    Vector3 p{position.x * 0.99f, position.y, position.z};
    Place(nightBg, p);
    Place(morningBg, p);
}

void BackgroundController::nightToMorning() {
    if (auto* n = SpriteOf(nightBg)) n->color = Color{BgRed, BgGreen, BgBlue, alpha};
    if (auto* m = SpriteOf(moon)) m->color = Color{MoonRed, MoonGreen, MoonBlue, alpha};
    alpha -= speed;
}
