// The named parts of an object made from a template, found once when it is made, so that
// the code holds them by name and type instead of by child index. What the template lacks
// is gathered and reported in one error line naming the object and each missing part.
//
//   TemplateParts parts(*gameObject());
//   glow = parts.Child("Glow");
//   sprite = parts.Get<SpriteRenderer>("RopeSprite");
//   parts.Report();
#pragma once

#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

class TemplateParts {
  public:
    explicit TemplateParts(GameObject& root) : root_(root) {}

    // The object at `path` below the root ("Glow", "Start/FreeMark"), or null.
    GameObject* Child(std::string_view path);
    // The `T` on the object at `path` below the root, or null.
    template <class T>
    T* Get(std::string_view path) {
        GameObject* o = Child(path);
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (o && !c) Missing(std::string(path) + " (" + T::StaticType().name + ")");
        return c;
    }
    // Logs "<object>: its template lacks ..." once when a part was missing; true when
    // every part was found.
    bool Report() const;
    const std::string& missing() const { return missing_; }

  private:
    void Missing(const std::string& what);
    GameObject& root_;
    std::string missing_;
};
