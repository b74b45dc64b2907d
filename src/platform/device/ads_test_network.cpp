// The local test ad network behind the advertising SDK on desktop: loads complete after a
// configurable delay (or fail on request), and ads are overlays built from the templates in
// assets/Ads/: a banner strip at the top or bottom edge, a full-screen interstitial and a
// rewarded video that counts down and grants its reward only when watched to the end.
// Every SDK event is queued and delivered at the end of a frame, on the main thread.
#include <algorithm>
#include <cmath>
#include <deque>
#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/device/ads.h"
#include "platform/storage/data_file.h"
#include "platform/ui/ui.h"

namespace Ads {

enum class Kind { Banner, Interstitial, Rewarded };
enum class Event { Loaded, FailedToLoad, Rewarded, Closed };

struct AdUnitState {
    Kind kind;
    std::string unitId;
    AdSize size = AdSize::SmartBanner;
    AdPosition position = AdPosition::Top;
    bool loading = false, loaded = false, visible = false, hiddenByApp = false, showing = false,
         rewarded = false;
    float loadTimer = 0, watchLeft = 0;
    Ref<GameObject> overlay;
    Ref<Text> countdown;
    // Set by the handle that owns the unit; cleared when the handle goes.
    std::function<void(Event)> dispatch;
};

namespace {

struct Network {
    Config config;
    bool configured = false;
    int initialized = 0;
    std::vector<std::weak_ptr<AdUnitState>> units;
    std::deque<std::pair<std::weak_ptr<AdUnitState>, Event>> events;
};
Network& N() {
    static Network n;
    return n;
}
const Config& Cfg() {
    if (!N().configured) ConfigureTestNetwork(LoadConfig());
    return N().config;
}

std::shared_ptr<AdUnitState> NewUnit(Kind kind, const std::string& unitId) {
    auto u = std::make_shared<AdUnitState>();
    u->kind = kind;
    u->unitId = unitId;
    N().units.push_back(u);
    return u;
}

void Post(const std::shared_ptr<AdUnitState>& u, Event e) { N().events.emplace_back(u, e); }

void DropOverlay(AdUnitState& u) {
    if (u.overlay) Destroy(u.overlay.get());
    u.overlay = {};
    u.countdown = {};
}

void StartLoad(const std::shared_ptr<AdUnitState>& u, const AdRequest& request) {
    if (u->unitId.empty()) return;
    if (request.testDevices.empty())
        Log::Info("ads: request for " + u->unitId + " without a test device");
    u->loading = true;
    u->loaded = false;
    u->loadTimer = Cfg().loadDelay;
}

bool Fails(Kind k) {
    const Config& c = Cfg();
    return k == Kind::Banner         ? c.failBanner
           : k == Kind::Interstitial ? c.failInterstitial
                                     : c.failRewarded;
}

GameObject* MakeOverlay(const char* path) {
    GameObject* o = Instantiate(TemplateRef(path));
    if (o) DontDestroyOnLoad(o);
    return o;
}

void CloseFullScreen(const std::shared_ptr<AdUnitState>& u) {
    if (!u->showing) return;
    u->showing = false;
    u->loaded = false;  // an ad is shown once
    DropOverlay(*u);
    Post(u, Event::Closed);
}

void HookClose(const std::shared_ptr<AdUnitState>& u) {
    if (!u->overlay) return;
    if (Transform* t = u->overlay->transform().Find("Card/Close"))
        if (auto* b = t->gameObject()->GetComponent<Button>()) {
            std::weak_ptr<AdUnitState> weak = u;
            b->AddListener([weak] {
                if (auto s = weak.lock()) CloseFullScreen(s);
            });
        }
    if (Transform* t = u->overlay->transform().Find("Card/Countdown"))
        u->countdown = t->gameObject()->GetComponent<Text>();
}

void PlaceBanner(AdUnitState& u) {
    if (!u.overlay) return;
    Transform* strip = u.overlay->transform().Find("Strip");
    auto* rect = strip ? strip->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    float y = u.position == AdPosition::Bottom ? 0.f : 1.f;
    bool smart = u.size == AdSize::SmartBanner;
    rect->anchorMin = {smart ? 0.f : 0.5f, y};
    rect->anchorMax = {smart ? 1.f : 0.5f, y};
    rect->pivot = {0.5f, y};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {smart ? 0.f : 860.f, smart ? 150.f : 135.f};
    rect->Sync();
}

void ShowBannerOverlay(const std::shared_ptr<AdUnitState>& u) {
    if (!u->loaded) return;
    if (!u->overlay) {
        u->overlay = MakeOverlay("Ads/TestBanner");
        PlaceBanner(*u);
    }
    if (u->overlay) u->overlay->SetActive(u->visible);
}

void UpdateCountdown(AdUnitState& u) {
    if (!u.countdown) return;
    u.countdown->text = u.rewarded ? "Reward earned! Close the video to collect it."
                                   : "Reward in " +
                                         std::to_string(static_cast<int>(std::ceil(u.watchLeft))) +
                                         " s. Closing now gives no reward.";
}

// Load timers, the rewarded count-down, and event delivery, once per frame.
class AdNetworkSystem final : public EngineSystem {
  public:
    const char* name() const override { return "ads"; }
    // Events raised by the player's input this frame (a close button) reach the game before
    // its behaviours run; timers advance and the rest is delivered after the frame.
    void OnInputStep() override { Deliver(); }
    void OnEndOfFrame() override {
        float dt = Time::unscaledDeltaTime();
        auto& units = N().units;
        units.erase(std::remove_if(units.begin(), units.end(), [](auto& w) { return w.expired(); }),
                    units.end());
        for (auto& w : std::vector(units)) {
            auto u = w.lock();
            if (!u) continue;
            if (u->loading) {
                u->loadTimer -= dt;
                if (u->loadTimer <= 0) {
                    u->loading = false;
                    u->loaded = !Fails(u->kind);
                    Post(u, u->loaded ? Event::Loaded : Event::FailedToLoad);
                    if (u->kind == Kind::Banner && u->loaded) {
                        u->visible =
                            !u->hiddenByApp;  // the SDK displays a banner once it has loaded
                        ShowBannerOverlay(u);
                    }
                }
            }
            if (u->kind == Kind::Rewarded && u->showing && !u->rewarded) {
                u->watchLeft -= dt;
                if (u->watchLeft <= 0) {
                    u->rewarded = true;
                    Post(u, Event::Rewarded);
                }
                UpdateCountdown(*u);
            }
        }
        Deliver();
    }

  private:
    static void Deliver() {
        // Handlers may raise more events; those wait for the next delivery.
        auto batch = std::move(N().events);
        N().events.clear();
        for (auto& [w, e] : batch)
            if (auto u = w.lock())
                if (u->dispatch) u->dispatch(e);
    }

  public:
    void OnSceneUnloaded(Scene&) override {}
};
[[maybe_unused]] const bool kRegistered =
    (World::RegisterSystemFactory(SystemOrder::Ads,
                                  [](World&) { return std::make_unique<AdNetworkSystem>(); }),
     true);

std::shared_ptr<AdUnitState> Showing(Kind kind) {
    for (auto& w : N().units)
        if (auto u = w.lock())
            if (u->kind == kind && u->showing) return u;
    return nullptr;
}

void ReadString(const nlohmann::json& j, const char* key, std::string& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}
void ReadFloat(const nlohmann::json& j, const char* key, float& out) {
    if (auto it = j.find(key); it != j.end() && it->is_number()) {
        double v = it->get<double>();
        if (std::isfinite(v) && v >= 0 && v <= 3600) out = static_cast<float>(v);
    }
}
void ReadBool(const nlohmann::json& j, const char* key, bool& out) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) out = it->get<bool>();
}
void Apply(const nlohmann::json& j, Config& c) {
    if (!j.is_object()) return;
    ReadString(j, "appId", c.appId);
    ReadString(j, "bannerId", c.bannerId);
    ReadString(j, "interstitialId", c.interstitialId);
    ReadString(j, "rewardedId", c.rewardedId);
    ReadString(j, "testDeviceId", c.testDeviceId);
    ReadString(j, "bannerPosition", c.bannerPosition);
    ReadString(j, "bannerSize", c.bannerSize);
    if (auto it = j.find("network"); it != j.end() && it->is_object()) {
        ReadFloat(*it, "loadDelay", c.loadDelay);
        ReadBool(*it, "failBanner", c.failBanner);
        ReadBool(*it, "failInterstitial", c.failInterstitial);
        ReadBool(*it, "failRewarded", c.failRewarded);
        ReadFloat(*it, "rewardedSeconds", c.rewardedSeconds);
    }
}
bool ApplyText(const std::string& text, const std::string& where, Config& c) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(where + ": not a JSON object; ad settings there are ignored");
        return false;
    }
    Apply(j, c);
    return true;
}

}  // namespace

// --- configuration ---

Config LoadConfig() {
    Config c;
    if (auto text = Resources::ReadText("Config/ads", ".json"))
        ApplyText(*text, "Config/ads.json", c);
    const std::string& dir = Application::dataDir();
    if (!dir.empty()) {
        std::string path = dir + "/ads.json", error;
        if (auto text = DataFile::Read(path, error, 1u << 20))
            ApplyText(*text, path, c);
        else if (static std::string said; !error.empty() && error != said)
            Log::Error((said = error) + "; ad settings there are ignored");  // read twice a run
    }
    return c;
}

void ConfigureTestNetwork(const Config& config) {
    N().config = config;
    N().configured = true;
}

void Initialize(const std::string& appId) {
    ++N().initialized;
    Log::Info("ads: initialised" + std::string(appId.empty() ? " without an app id" : ""));
}
int initializeCount() { return N().initialized; }

bool BannerOnScreen() {
    for (auto& w : N().units)
        if (auto u = w.lock())
            if (u->kind == Kind::Banner && u->loaded && u->visible && u->overlay) return true;
    return false;
}
bool InterstitialOnScreen() { return Showing(Kind::Interstitial) != nullptr; }
bool RewardedOnScreen() { return Showing(Kind::Rewarded) != nullptr; }
void CloseFullScreenAd() {
    for (Kind k : {Kind::Interstitial, Kind::Rewarded})
        if (auto u = Showing(k)) CloseFullScreen(u);
}

void ResetForTesting() {
    for (auto& w : N().units)
        if (auto u = w.lock()) {
            DropOverlay(*u);
            u->loading = u->loaded = u->showing = u->visible = false;
            if (u->kind != Kind::Rewarded) u->dispatch = nullptr;  // the single video object stays
        }
    N().units.clear();
    N().events.clear();
    N().initialized = 0;
    N().configured = false;
}

// --- banner ---

BannerView::BannerView(const std::string& unitId, AdSize size, AdPosition position)
    : unit_(NewUnit(Kind::Banner, unitId)) {
    unit_->size = size;
    unit_->position = position;
    unit_->dispatch = [this](Event e) {
        Handler& h = e == Event::Loaded ? OnAdLoaded : OnAdFailedToLoad;
        if (h) h();
    };
}
BannerView::~BannerView() { Destroy(); }
void BannerView::LoadAd(const AdRequest& request) { StartLoad(unit_, request); }
void BannerView::Show() {
    unit_->visible = true;
    unit_->hiddenByApp = false;
    ShowBannerOverlay(unit_);
}
void BannerView::Hide() {
    unit_->visible = false;
    unit_->hiddenByApp = true;
    if (unit_->overlay) unit_->overlay->SetActive(false);
}
void BannerView::Destroy() {
    DropOverlay(*unit_);
    unit_->dispatch = nullptr;
    unit_->loaded = unit_->loading = false;
}
bool BannerView::isLoaded() const { return unit_->loaded; }
bool BannerView::isVisible() const { return unit_->loaded && unit_->visible && unit_->overlay; }

// --- interstitial ---

InterstitialAd::InterstitialAd(const std::string& unitId)
    : unit_(NewUnit(Kind::Interstitial, unitId)) {
    unit_->dispatch = [this](Event e) {
        Handler& h = e == Event::Loaded         ? OnAdLoaded
                     : e == Event::FailedToLoad ? OnAdFailedToLoad
                                                : OnAdClosed;
        if (h) h();
    };
}
InterstitialAd::~InterstitialAd() {
    DropOverlay(*unit_);
    unit_->dispatch = nullptr;
}
void InterstitialAd::LoadAd(const AdRequest& request) { StartLoad(unit_, request); }
bool InterstitialAd::IsLoaded() const { return unit_->loaded; }
void InterstitialAd::Show() {
    if (!unit_->loaded || unit_->showing) return;
    unit_->showing = true;
    unit_->overlay = MakeOverlay("Ads/TestInterstitial");
    HookClose(unit_);
}
void InterstitialAd::Destroy() {
    // The overlay of an ad on screen stays until the player closes it.
    if (!unit_->showing) DropOverlay(*unit_);
    unit_->loaded = unit_->loading = false;
}

// --- rewarded video ---

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd instance;
    return instance;
}
RewardBasedVideoAd::RewardBasedVideoAd() : unit_(std::make_shared<AdUnitState>()) {
    unit_->kind = Kind::Rewarded;
    unit_->dispatch = [this](Event e) {
        Handler& h = e == Event::Loaded         ? OnAdLoaded
                     : e == Event::FailedToLoad ? OnAdFailedToLoad
                     : e == Event::Rewarded     ? OnAdRewarded
                                                : OnAdClosed;
        if (h) h();
    };
}
void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& unitId) {
    unit_->unitId = unitId;
    if (std::find_if(N().units.begin(), N().units.end(),
                     [&](auto& w) { return w.lock() == unit_; }) == N().units.end())
        N().units.push_back(unit_);
    StartLoad(unit_, request);
}
bool RewardBasedVideoAd::IsLoaded() const { return unit_->loaded; }
void RewardBasedVideoAd::Show() {
    if (!unit_->loaded || unit_->showing) return;
    unit_->showing = true;
    unit_->rewarded = false;
    unit_->watchLeft = Cfg().rewardedSeconds;
    unit_->overlay = MakeOverlay("Ads/TestRewarded");
    HookClose(unit_);
    UpdateCountdown(*unit_);
}

}  // namespace Ads
