// Shared set-up of the physics tests: a real World on a temp asset root, helpers that build
// bodies and colliders as scene objects, and a behaviour that records every contact callback.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "support/temp_assets.h"

// Every contact callback as "<receiver> <kind> <other object>", in delivery order.
struct ContactLog {
    std::vector<std::string> lines;
    std::vector<Collision2D> collisions;  // copies of the enter reports (pointers not kept)
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
};
ContactLog& Contacts();

class ContactRecorder : public Behaviour {
    SUNRISE_TYPE(ContactRecorder)
  public:
    void OnCollisionEnter2D(const Collision2D& c) override {
        Contacts().lines.push_back(gameObject()->name + " collision-enter " + c.gameObject->name);
        Contacts().collisions.push_back(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        Contacts().lines.push_back(gameObject()->name + " collision-exit " + c.gameObject->name);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        Contacts().lines.push_back(gameObject()->name + " trigger-enter " +
                                   other.gameObject()->name);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        Contacts().lines.push_back(gameObject()->name + " trigger-exit " +
                                   other.gameObject()->name);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Contacts() = {};
        world = std::make_unique<World>(assets.root());
        // Tests build objects directly; they need a scene to live in.
        assets.Write("Scenes/Empty.json", R"({"objects":[]})");
        ASSERT_TRUE(world->LoadSceneNow("Empty"));
    }
    void TearDown() override { world.reset(); }

    GameObject* Object(const std::string& name, Vector2 pos, Transform* parent = nullptr) {
        GameObject* o = CreateGameObject(name, parent);
        o->transform().SetPosition({pos.x, pos.y, 0});
        return o;
    }
    // A dynamic circle body with a recorder.
    Rigidbody2D* Ball(const std::string& name, Vector2 pos, float radius = 0.5f,
                      float gravityScale = 1) {
        GameObject* o = Object(name, pos);
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(gravityScale);
        o->AddComponent<CircleCollider2D>()->SetRadius(radius);
        o->AddComponent<ContactRecorder>();
        return rb;
    }
    // A static box without a body, with a recorder.
    BoxCollider2D* Block(const std::string& name, Vector2 pos, Vector2 size, bool trigger = false) {
        GameObject* o = Object(name, pos);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        o->AddComponent<ContactRecorder>();
        return box;
    }
    void Run(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) world->Frame(dt);
    }

    TempAssets assets;
    std::unique_ptr<World> world;
};
