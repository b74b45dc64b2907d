// Advertisement requests of the shell; see AdGate.h.
#include "shell/AdGate.h"

namespace {
AdGate::Provider* g_provider = nullptr;
}

void AdGate::SetProvider(Provider* provider) { g_provider = provider; }

bool AdGate::ShowInterstitial(bool force, std::function<void()> closed) {
    return g_provider && g_provider->ShowInterstitial(force, std::move(closed));
}

void AdGate::ShowBanner() {
    if (g_provider) g_provider->ShowBanner();
}
