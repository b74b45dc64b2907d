// The night backdrop behind the ball: follows it with a slight sideways parallax, shows the
// pictures of the stage's world, and fades night and moon away to the morning on a clear.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class GameMaster;

class BackgroundController : public Behaviour {
    SUNRISE_TYPE(BackgroundController)
  public:
    Ref<GameObject> target;
    Ref<GameObject> nightBg;
    Ref<GameObject> moon;
    Ref<GameObject> morningBg;
    Ref<GameMaster> gm;
    float alpha = 1;
    // Opacity lost per frame of the fade.
    float speed = 0.01f;
    float BgRed = 1, BgGreen = 1, BgBlue = 1;
    float MoonRed = 1, MoonGreen = 1, MoonBlue = 1;

    // Night and morning picture of a stage number.
    static std::string NightSprite(int stageNo);
    static std::string MorningSprite(int stageNo);

    void Start() override;
    void Update() override;
    void setposition(Vector3 position);
    void nightToMorning();
};
