// The advertising SDK: banner views, interstitials and the rewarded video, loaded with ad
// requests that carry a test device. Every SDK event reaches its handler on the main thread,
// between frames (the engine queues them). The desktop build implements this interface with a
// local test ad network (ads_test_network.cpp) whose ads are in-game overlays the player can
// close; a mobile SDK adapter implements the same classes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ads {

struct AdRequest {
    std::vector<std::string> testDevices;
};
class AdRequestBuilder {
  public:
    AdRequestBuilder& AddTestDevice(const std::string& id) {
        request_.testDevices.push_back(id);
        return *this;
    }
    AdRequest Build() const { return request_; }

  private:
    AdRequest request_;
};

enum class AdSize { Banner, SmartBanner };  // standard 320x50, or the full screen width
enum class AdPosition { Top, Bottom };
using Handler = std::function<void()>;

// One ad unit of the network; the public classes are handles on it.
struct AdUnitState;

class BannerView {
  public:
    BannerView(const std::string& unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    void LoadAd(const AdRequest& request);
    // A loaded banner is displayed by the SDK; these only hide and re-show it.
    void Show();
    void Hide();
    void Destroy();
    bool isLoaded() const;
    bool isVisible() const;
    Handler OnAdLoaded, OnAdFailedToLoad;

  private:
    std::shared_ptr<AdUnitState> unit_;
};

class InterstitialAd {
  public:
    explicit InterstitialAd(const std::string& unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    // Releases the ad; the object stays, as one that has not loaded.
    void Destroy();
    Handler OnAdLoaded, OnAdFailedToLoad, OnAdClosed;

  private:
    std::shared_ptr<AdUnitState> unit_;
};

// The SDK's single rewarded-video object.
class RewardBasedVideoAd {
  public:
    static RewardBasedVideoAd& Instance();
    void LoadAd(const AdRequest& request, const std::string& unitId);
    bool IsLoaded() const;
    void Show();
    Handler OnAdLoaded, OnAdFailedToLoad, OnAdRewarded, OnAdClosed;

  private:
    RewardBasedVideoAd();
    std::shared_ptr<AdUnitState> unit_;
};

void Initialize(const std::string& appId);
int initializeCount();  // how often the SDK was initialised in this run (tests)

// The ad configuration: ids from "Config/ads.json" under the assets, overridden key by key by
// "ads.json" in the data directory. An empty unit id switches that ad kind off.
struct Config {
    std::string appId, bannerId, interstitialId, rewardedId, testDeviceId;
    std::string bannerPosition = "Top", bannerSize = "SmartBanner";
    // The local test network: seconds until a load completes, which kinds fail to load, and
    // how long the rewarded video runs before it grants its reward.
    float loadDelay = 1.0f;
    bool failBanner = false, failInterstitial = false, failRewarded = false;
    float rewardedSeconds = 5.0f;
};
Config LoadConfig();
// The test network's behaviour (from the config at start; tests change it at will).
void ConfigureTestNetwork(const Config& config);

// What the test network has on screen now (tests and tools).
bool BannerOnScreen();
bool InterstitialOnScreen();
bool RewardedOnScreen();
// The player's close button on the full-screen ad on screen, if any.
void CloseFullScreenAd();
// Drops every unit and queued event (tests: a fresh app).
void ResetForTesting();

}  // namespace Ads
