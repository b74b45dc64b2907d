// Retry control.
#include "play/RetryButton.h"

#include "platform/scene.h"

SUNRISE_DEFINE_TYPE(RetryButton, Behaviour, .Method("Click", &RetryButton::Click))

void RetryButton::Click() {
    if (Scene* active = SceneManager::GetActiveScene())
        SceneManager::LoadScene(active->buildIndex());
}
