// Analytics bridge.
#include "analytics/GAManager.h"

#include <cmath>

#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/number_parse.h"
#include "platform/core/scene.h"
#include "platform/device/analytics.h"
#include "platform/storage/settings.h"
#include "progress/Const.h"
#include "progress/TimeUtil.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(GAManager, Behaviour, .Method("GaPurchaseNoads", &GAManager::GaPurchaseNoads))

void GAManager::Awake() {
    failed_ = PlayedStage::Current().Subscribe(StageMoment::Failed,
                                               [this](int32_t) { GaPlayStageLog(false); });
    cleared_ = PlayedStage::Current().Subscribe(StageMoment::Cleared,
                                                [](int32_t no) { LogStageResult(no, true); });
    if (!Settings::HasKey(Const::prefFirstOpenTime)) SaveTime();
    Scene* active = SceneManager::GetActiveScene();
    if (!active || active->buildIndex() != 0) return;
    // The worker reads the scene name the main thread publishes, never the scene itself.
    Analytics::PublishActiveSceneName(active->name());
    Analytics::CheckDependenciesAsync([](Analytics::DependencyStatus status) {
        if (status != Analytics::DependencyStatus::Available) {
            Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                       Analytics::ToString(status));
            return;
        }
        std::string scene = Analytics::ActiveSceneName();
        Analytics::SetCurrentScreen(scene, scene);
    });
}

std::string GAManager::StageContentType(int32_t stageNo, bool clear) {
    return "Stage " + Format::ZeroPadded(stageNo, 4) + (clear ? " True" : " False");
}

std::string GAManager::ElapsedItemId(int64_t elapsedSeconds) {
    // Tenths of an hour, floored: under six minutes is 0h, six minutes before is -0.1h.
    float tenths = std::floor(static_cast<float>(elapsedSeconds) / 360.f);
    return Format::General(tenths / 10.f) + "h";
}

void GAManager::GaPlayStageLog(bool clear) {
    LogStageResult(PlayedStage::Current().stageNo, clear);
}

void GAManager::LogStageResult(int32_t stageNo, bool clear) {
    Analytics::LogEvent(Analytics::kEventSelectContent,
                        {{Analytics::kParameterContentType, StageContentType(stageNo, clear)},
                         {Analytics::kParameterItemId, ElapsedItemId(GetResumeTime())}});
}

void GAManager::GaPurchaseNoads() {
    Analytics::LogEvent(Analytics::kEventEcommercePurchase,
                        {{Analytics::kParameterItemId, std::string("NoAds")},
                         {Analytics::kParameterValue, int64_t{420}}});
}

void GAManager::SaveTime() {
    Settings::SetString(Const::prefFirstOpenTime,
                        std::to_string(TimeUtil::GetUnixTime(DateTime::Now())));
}

int64_t GAManager::GetResumeTime() {
    auto stored = Strings::ParseInt64(Settings::GetString(Const::prefFirstOpenTime, "0"));
    int64_t first = stored.value_or(0);
    if (first == -1) return 0;
    return TimeUtil::GetUnixTime(DateTime::Now()) - first;
}
