// Skin screen.
#include "skin/SkinSelectMaster.h"

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/render/graphics.h"
#include "platform/storage/settings.h"
#include "play/GameMaster.h"
#include "progress/Const.h"
#include "skin/SkinScrollController.h"
#include "skin/SkinSelectButton.h"

SUNRISE_DEFINE_TYPE(SkinSelectMaster, Behaviour,
                    .Field("content", &SkinSelectMaster::content)
                        .Field("priceText", &SkinSelectMaster::priceText)
                        .Field("candleCountText", &SkinSelectMaster::candleCountText)
                        .Field("lockPanel", &SkinSelectMaster::lockPanel)
                        .Field("skinPrice", &SkinSelectMaster::skinPrice)
                        .Method("GetSkin", &SkinSelectMaster::GetSkin)
                        .Method("DispCandleText", &SkinSelectMaster::DispCandleText))

namespace {
int Candles() { return Settings::GetInt(Const::prefCandleCount, 0); }

SkinSelectButton* Selected() {
    std::string selected = Settings::GetString(Const::prefSelectSkin);
    for (auto* b : FindObjectsOfType<SkinSelectButton>())
        if (b->skinName == selected) return b;
    return nullptr;
}
}  // namespace

void SkinSelectMaster::Awake() {
    ssc = FindObjectOfType<SkinScrollController>();
    candlesChanged_ = PlayedStage::Current().Subscribe(StageMoment::CandlesChanged,
                                                       [this](int32_t) { DispCandleText(); });
}

void SkinSelectMaster::Start() {
    if (lockPanel && lockPanel->activeSelf()) lockPanel->SetActive(false);
}

void SkinSelectMaster::Update() {
    DispCandleText();
    if (!ssc) ssc = FindObjectOfType<SkinScrollController>();
    if (ssc && nowPageNo != ssc->pageNo) {
        nowPageNo = ssc->pageNo;
        if (priceText) priceText->text = std::to_string(skinPrice);
        GetLockedButtons();
    }
    int candles = Candles();
    if ((candles < skinPrice || lockedButtons.empty()) && btnEnabled) {
        btnEnabled = false;
        if (lockPanel) lockPanel->SetActive(true);
        return;
    }
    if (candles >= skinPrice && !lockedButtons.empty() && !btnEnabled) {
        btnEnabled = true;
        if (lockPanel) lockPanel->SetActive(false);
    }
}

void SkinSelectMaster::DispCandleText() {
    if (candleCountText) candleCountText->text = std::to_string(Candles());
}

void SkinSelectMaster::SetPreview(int preview) {
    static const char* const kLayers[] = {"Taiyo/Sprite/eye1", "Taiyo/Sprite/eye2",
                                          "Taiyo/Sprite/eye2/eye3"};
    auto sprites = SkinSelectButton::EyeSprites(preview);
    for (int k = 0; k < 3; ++k) {
        Transform* t = transform().Find(kLayers[k]);
        if (!t) continue;
        // The preview stands on the screen's canvas, so its layers may be images as well.
        if (auto* sr = t->gameObject()->GetComponent<SpriteRenderer>()) sr->sprite = sprites[k];
        if (auto* img = t->gameObject()->GetComponent<Image>()) img->sprite = sprites[k];
    }
}

void SkinSelectMaster::GetLockedButtons() {
    selectedGroupButtons.clear();
    lockedButtons.clear();
    if (!content || nowPageNo < 0 || nowPageNo >= content->transform().childCount()) return;
    GameObject* page = content->transform().GetChild(nowPageNo)->gameObject();
    for (auto* b : page->GetComponentsInChildren<SkinSelectButton>(true)) {
        selectedGroupButtons.push_back(b);
        if (b->GetStatus() == SkinSelectButton::BUTTON_STATUS::UNENABLE) lockedButtons.push_back(b);
    }
}

void SkinSelectMaster::GetSkin() {
    if (playRoullet || !btnEnabled) return;
    if (Candles() < skinPrice || lockedButtons.empty()) return;
    if (auto* gm = FindObjectOfType<GameMaster>()) {
        gm->PlusCandle(-skinPrice);
    } else {
        return;  // the screen only spends through the stage below it
    }
    playRoullet = true;
    StartRoutine(Roulette());
}

int SkinSelectMaster::NextIndex(int current, int count) {
    int r = Random::Range(0, count);
    if (r == current) r = r != 0 ? 0 : count - 1;
    return r;
}

Routine SkinSelectMaster::Roulette() {
    if (auto* selected = Selected())
        selected->ChangeStatus(SkinSelectButton::BUTTON_STATUS::ENABLE);
    for (auto& b : selectedGroupButtons)
        if (b) b->Locked(true);
    if (ssc) ssc->LockScroll(true);
    // The list is this page's; the buttons outlive the spin only as long as the screen does.
    std::vector<Ref<SkinSelectButton>> spin = lockedButtons;
    int c = 0;
    if (spin[c]) spin[c]->ChangeButtonBack(false);
    co_await NextFrame();
    for (int step = 1;; ++step) {
        c = NextIndex(c, static_cast<int>(spin.size()));
        if (spin[c]) spin[c]->ChangeButtonBack(true);
        co_await Wait(kStepSeconds);
        if (step == kSpinSteps) break;
        if (spin[c]) spin[c]->ChangeButtonBack(false);
        co_await NextFrame();
    }
    if (spin[c]) spin[c]->ChangeStatus(SkinSelectButton::BUTTON_STATUS::SELECED);
    for (auto& b : selectedGroupButtons)
        if (b) b->Locked(false);
    if (ssc) ssc->LockScroll(false);
    playRoullet = false;
    GetLockedButtons();
}
