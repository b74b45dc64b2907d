// The candle offer: a watched rewarded video grants candles.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"

class MovieRewardController;

class MovieCandle : public Behaviour {
    SUNRISE_TYPE(MovieCandle)
  public:
    Ref<MovieRewardController> mrc;
    Ref<Text> candleCountText;
    int32_t candleCount = 10;

    void Start() override;
    void PlayMovie();
    void PlayMovieExecute();
    void FailedMovie();
};
