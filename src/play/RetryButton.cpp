// Retry control.
#include "play/RetryButton.h"

#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(RetryButton, Behaviour, .Method("Click", &RetryButton::Click))

void RetryButton::Click() {
    // Scenes outside the build order (the practice scenes) reload by name.
    if (Scene* active = SceneManager::GetActiveScene()) {
        if (active->buildIndex() >= 0)
            SceneManager::LoadScene(active->buildIndex());
        else
            SceneManager::LoadScene(active->name());
    }
}
