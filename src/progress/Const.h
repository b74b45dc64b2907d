// Names of every stored-setting key the game uses.
#pragma once

struct Const {
    static constexpr const char* prefFirstOpenTime = "FirstOpenTime";
    static constexpr const char* prefClearStage = "ClearStage";
    static constexpr const char* prefPlayedStage = "PlayedStage";
    static constexpr const char* prefCandleCount = "Candle";
    static constexpr const char* prefWorldNum = "World";
    static constexpr const char* prefStageSelectPosY = "StSelectPosY";
    static constexpr const char* prefNoAds = "NoAds";
    static constexpr const char* prefPlayCount =
        "PlayCount";                                       // reserved: nothing reads or writes it
    static constexpr const char* prefSkinNum = "SkinNum";  // reserved: nothing reads or writes it
    static constexpr const char* prefInventory = "Inventory";
    static constexpr const char* prefSelectSkin = "Skin";
    static constexpr const char* prefBgmVolume = "Volume";
    static constexpr const char* prefVibration = "Vibration";
};
