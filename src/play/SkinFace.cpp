// Skin eyes on a card's sun.
#include "play/SkinFace.h"

#include "platform/core/number_format.h"
#include "platform/core/number_parse.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "play/BallController.h"
#include "progress/Const.h"

SUNRISE_DEFINE_TYPE(SkinFace, Behaviour, )

void SkinFace::OnEnable() {
    auto number = Strings::ParseInt32(Settings::GetString(Const::prefSelectSkin, "01"));
    if (!number) return;  // the sun in play reports a bad stored skin
    std::string nn = Format::ZeroPadded(*number, 2);
    std::string file = "Skin/" + nn + "/character_" + nn;
    const std::pair<const char*, const char*> parts[] = {
        {"eye1", "_0"}, {"eye2", "_1"}, {"eye2/eye3", "_2"}};
    for (auto& [path, suffix] : parts) {
        Transform* t = transform().Find(path);
        auto* img = t ? t->gameObject()->GetComponent<Image>() : nullptr;
        if (img) img->sprite = BallController::Load(file, "character_" + nn + suffix);
    }
}
