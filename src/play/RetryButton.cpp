// Retry from the start.
#include "play/RetryButton.h"

#include "platform/scene.h"

SUNRISE_DEFINE_TYPE(RetryButton, Behaviour, .Method("Click", &RetryButton::Click))

void RetryButton::Click() {
    if (Scene* s = SceneManager::GetActiveScene()) SceneManager::LoadScene(s->buildIndex());
}
