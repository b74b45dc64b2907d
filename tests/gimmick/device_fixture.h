// Gimmick tests on the real device and enemy templates: placing a template as the stage
// builder would, and a real sun that can be held still where a test puts it.
#pragma once

#include <string>

#include "gimmick_fixture.h"
#include "platform/animation/animation.h"
#include "play/BallController.h"

class DeviceTest : public GimmickTest {
  protected:
    // The template's root (the holder) at `at`, turned by `rotZ`; started on the next frame.
    GameObject* Place(const std::string& tmpl, Vector2 at, float rotZ = 0) {
        GameObject* o =
            Instantiate(TemplateRef(tmpl), Vector3{at.x, at.y, 0}, Quaternion::Euler(0, 0, rotZ));
        EXPECT_NE(o, nullptr) << tmpl << ": "
                              << (Log::Recent().empty() ? "" : Log::Recent().back());
        return o;
    }
    template <class T>
    static T* Of(GameObject* holder) {
        return holder ? holder->GetComponentInChildren<T>(true) : nullptr;
    }

    // The real sun at `at`; `still` holds it there (no gravity, at rest) for tests that
    // only need its position and status. It stays dynamic: only dynamic bodies meet static
    // trigger areas.
    BallController* Sun(Vector2 at, bool still = false) {
        GameObject* b = Instantiate(TemplateRef("Prefabs/Ball"), Vector3{at.x, at.y, 0},
                                    Quaternion::Identity());
        b->name = "Ball";
        if (still) {
            b->GetComponent<Rigidbody2D>()->SetGravityScale(0);
        }
        return b->GetComponent<BallController>();
    }
    static Rigidbody2D* Body(BallController* bc) {
        return bc->gameObject()->GetComponent<Rigidbody2D>();
    }
    static void Teleport(Component* c, Vector2 at) {
        c->gameObject()->transform().SetPosition({at.x, at.y, 0});
    }

    // Angle in [0, 360) of the object's world x axis: what the player sees turning.
    static float ScreenAngle(const Component* c) {
        Vector3 r = c->gameObject()->transform().right();
        return Mathf::Repeat360(std::atan2(r.y, r.x) * kRad2Deg);
    }
    static float LocalZ(const Component* c) {
        return c->gameObject()->transform().localEulerAngles().z;
    }
    static bool AnimBool(const Ref<Animator>& a, const char* name) { return a && a->GetBool(name); }
};

// Signed difference b - a of two angles, in (-180, 180].
inline float AngleDelta(float a, float b) {
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return d == -180.f ? 180.f : d;
}
