// The shared half of the sound and vibration buttons: an on/off setting stored under a key
// (as 1/0, float or int), "on" stored the first time nothing is, and the off icon.
#pragma once

#include <string>
#include <type_traits>

#include "platform/core/object.h"
#include "platform/storage/settings.h"

template <class T>
struct StoredSwitch {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int>, "stored as float or int");
    const char* key;
    T whenMissing;  // read when nothing is stored (the key removed since the button started)
    T on = 1, off = 0;

    T Value() const {
        if constexpr (std::is_same_v<T, float>)
            return Settings::GetFloat(key, whenMissing);
        else
            return Settings::GetInt(key, whenMissing);
    }
    bool IsOn() const { return Value() == on; }
    bool IsOff() const { return Value() == off; }
    void Set(bool isOn) const {
        if constexpr (std::is_same_v<T, float>)
            Settings::SetFloat(key, isOn ? on : off);
        else
            Settings::SetInt(key, isOn ? on : off);
    }
    void StoreOnIfMissing() const {
        if (!Settings::HasKey(key)) Set(true);
    }
    static void ShowOffIcon(const Ref<GameObject>& icon, bool show) {
        if (icon) icon->SetActive(show);
    }
};
