// Skin button.
#include "skin/SkinSelectButton.h"

#include "platform/core/number_format.h"
#include "platform/core/number_parse.h"
#include "platform/core/scene.h"
#include "platform/render/graphics.h"
#include "platform/storage/settings.h"
#include "play/BallController.h"
#include "progress/Const.h"
#include "progress/InventoryMaster.h"
#include "skin/SkinPreview.h"

SUNRISE_DEFINE_TYPE(SkinSelectButton, Behaviour,
                    .Field("skinName", &SkinSelectButton::skinName)
                        .Field("eyeImages", &SkinSelectButton::eyeImages)
                        .Field("selectedObj", &SkinSelectButton::selectedObj)
                        .Field("bodyImage", &SkinSelectButton::bodyImage)
                        .Field("lockMark", &SkinSelectButton::lockMark)
                        .Field("locked", &SkinSelectButton::locked)
                        .Method("Click", &SkinSelectButton::Click))

namespace {
const char* const kEyePaths[] = {"eye1", "eye1/eye2", "eye1/eye2/eye3"};

int NumberOf(const std::string& name) { return Strings::ParseInt32(name).value_or(0); }
}  // namespace

std::vector<SpriteRef> SkinSelectButton::EyeSprites(int number) {
    std::string nn = Format::ZeroPadded(number, 2);
    auto sheet = Sprites::LoadAll("Skin/" + nn + "/character_" + nn);
    std::vector<SpriteRef> out;
    for (int k = 0; k < 3; ++k) {
        std::string want = "character_" + nn + "_" + std::to_string(k);
        SpriteRef found;
        for (auto& s : sheet)
            if (s && s->name == want) {
                found = s;
                break;
            }
        out.push_back(found);
    }
    return out;
}

void SkinSelectButton::Start() { Initialize(); }

void SkinSelectButton::Initialize() {
    auto sprites = EyeSprites(NumberOf(skinName));
    for (int k = 0; k < 3; ++k)
        if (Transform* t = transform().Find(kEyePaths[k]))
            if (auto* img = t->gameObject()->GetComponent<Image>()) img->sprite = sprites[k];
    auto* inventory = FindObjectOfType<InventoryMaster>();
    BUTTON_STATUS st = BUTTON_STATUS::UNENABLE;
    if (inventory && inventory->IsExistItem(skinName))
        st = skinName == Settings::GetString(Const::prefSelectSkin) ? BUTTON_STATUS::SELECED
                                                                    : BUTTON_STATUS::ENABLE;
    ChangeStatus(st);
}

void SkinSelectButton::Click() {
    if (locked || status != BUTTON_STATUS::ENABLE) return;
    ChangeStatus(BUTTON_STATUS::SELECED);
}

void SkinSelectButton::ChangeStatus(BUTTON_STATUS st) {
    const BUTTON_STATUS old = status;
    auto grant = [&] {
        Tint(Color::White());
        if (auto* inventory = FindObjectOfType<InventoryMaster>()) inventory->AddItem(skinName);
    };
    switch (st) {
        case BUTTON_STATUS::SELECED: {
            std::string selected = Settings::GetString(Const::prefSelectSkin);
            for (auto* b : FindObjectsOfType<SkinSelectButton>())
                if (b->skinName == selected) b->ChangeStatus(BUTTON_STATUS::ENABLE);
            ChangeButtonBack(true);
            Settings::SetString(Const::prefSelectSkin, skinName);
            if (old == BUTTON_STATUS::UNENABLE) grant();
            if (auto* master = FindObjectOfType<SkinPreview>())
                master->SetPreview(NumberOf(skinName));
            if (GameObject* ball = FindWithTag("Ball"))
                if (auto* bc = ball->GetComponent<BallController>()) bc->SetSkin();
            break;
        }
        case BUTTON_STATUS::ENABLE:
            ChangeButtonBack(false);
            if (old == BUTTON_STATUS::UNENABLE) grant();
            break;
        case BUTTON_STATUS::UNENABLE:
            ChangeButtonBack(false);
            Tint(kLockedTint);
            break;
    }
    status = st;
    if (lockMark) lockMark->SetActive(st == BUTTON_STATUS::UNENABLE);
}

void SkinSelectButton::ChangeButtonBack(bool select) {
    if (selectedObj) selectedObj->SetActive(select);
}

void SkinSelectButton::Tint(Color c) {
    for (auto& img : eyeImages)
        if (img) img->color = c;
    if (bodyImage) bodyImage->color = c;
}
