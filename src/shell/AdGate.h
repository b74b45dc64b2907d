// Where the shell asks for advertisements. The game has no ad manager yet: with no provider
// set, no interstitial is ever shown (ShowInterstitial returns false, so every continuation
// runs at once) and banner requests do nothing. An ad manager plugs in with SetProvider.
#pragma once

#include <functional>

namespace AdGate {
class Provider {
  public:
    virtual ~Provider() = default;
    // True when an interstitial went on screen; `closed` then runs once it is closed or
    // fails, and not at all otherwise.
    virtual bool ShowInterstitial(bool force, std::function<void()> closed) = 0;
    virtual void ShowBanner() = 0;
};

// Not owned; nullptr removes the provider.
void SetProvider(Provider* provider);
bool ShowInterstitial(bool force, std::function<void()> closed = {});
void ShowBanner();
}  // namespace AdGate
