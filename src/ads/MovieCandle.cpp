// Candle offer.
#include "ads/MovieCandle.h"

#include <string>

#include "ads/MovieRewardController.h"
#include "platform/core/scene.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(MovieCandle, Behaviour,
                    .Field("candleCountText", &MovieCandle::candleCountText)
                        .Field("candleCount", &MovieCandle::candleCount)
                        .Method("PlayMovie", &MovieCandle::PlayMovie))

void MovieCandle::Start() {
    mrc = FindObjectOfType<MovieRewardController>();
    // Built in place: GCC 12 warns falsely (-Wrestrict) on "+" + std::to_string(...) at -O2.
    if (candleCountText) candleCountText->text = std::to_string(candleCount).insert(0, 1, '+');
}

void MovieCandle::PlayMovie() {
    if (!mrc) mrc = FindObjectOfType<MovieRewardController>();
    if (!mrc) return;
    Ref<MovieCandle> self(this);
    mrc->rewardExecute = [self] {
        if (self) self->PlayMovieExecute();
    };
    mrc->failedRewardExecute = [self] {
        if (self) self->FailedMovie();
    };
    mrc->PlayMovie();
}

void MovieCandle::PlayMovieExecute() {
    if (auto* gm = FindObjectOfType<GameMaster>()) gm->PlusCandle(candleCount);
}

void MovieCandle::FailedMovie() {}
