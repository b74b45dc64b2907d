// The stage builder on a small scene of its own: which template each record entry builds,
// where it stands, the order under "FieldObject", missing records and faulty entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builder/GimmickCreator.h"
#include "gimmick/MoveObjectController.h"
#include "gimmick/RockController.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "rope/RopeController.h"
#include "stage/Stage.h"
#include "support/temp_assets.h"

namespace {
const char* const kScene = R"({"objects": [
  {"name": "FieldObject"},
  {"name": "Goal", "position": [0, 5, 0], "rotation": [20, 0, 0]},
  {"name": "Sun", "tag": "Ball"},
  {"name": "Builder", "components": [{"type": "GimmickCreator", "goal": "Goal",
     "dontMoveObj": "Block", "ropePointObj": "Anchor"}]}]})";

// Templates named after their files, so the built object's name tells which was used.
const char* const kTemplates[][2] = {
    {"Block", R"({"name": "Block"})"},
    // Anchors with the parts an anchor's template has.
    {"Anchor", R"({"name": "Anchor", "components": [{"type": "RopeController"}],
        "children": [{"name": "TouchArea"}, {"name": "Used"}, {"name": "Free"}, {"name": "Start", "children": [{"name": "FreeMark"}]}]})"},
    {"Yokai/Candle", R"({"name": "Candle", "rotation": [10, 20, 0]})"},
    {"Yokai/Checkpoint", R"({"name": "Checkpoint"})"},
    {"Yokai/BoundWalls/boundWallCircle", R"({"name": "boundWallCircle"})"},
    {"Yokai/BoundWalls/boundWall_0", R"({"name": "boundWall_0"})"},
    {"Yokai/BoundWalls/boundWall_2", R"({"name": "boundWall_2"})"},
    {"Yokai/Decoration/decoration_1", R"({"name": "decoration_1"})"},
    {"Yokai/Walls/wallR_4", R"({"name": "wallR_4"})"},
    {"Yokai/Walls/wallR_7", R"({"name": "wallR_7", "rotation": [15, 0, 0]})"},
    {"Yokai/Walls/wallL_4", R"({"name": "wallL_4"})"},
    {"Yokai/Walls/wallN_4", R"({"name": "wallN_4"})"},
    // The first mover sits on an inactive child: it still takes the movement numbers.
    {"Yokai/Medama", R"({"name": "Medama", "children": [
        {"name": "Body", "active": false, "components": [{"type": "MoveObjectController"}]},
        {"name": "Other", "components": [{"type": "MoveObjectController"}]}]})"},
    // Rocks: the spin goes to the first active rock, the movement to the first mover.
    {"Yokai/Rocks/Rock_2", R"({"name": "Rock_2", "children": [
        {"name": "Off", "active": false, "components": [{"type": "RockController"}]},
        {"name": "On", "components": [{"type": "RockController"}]}]})"},
    {"Throwers/Sun", R"({"name": "Thrower", "children": [
        {"name": "Pipe", "components": [{"type": "StartPipeController", "villanItem": 5}]}]})"},
    {"Throwers/Bombs", R"({"name": "Thrower", "children": [
        {"name": "Pipe", "components": [{"type": "StartPipeController", "villanItem": 1}]}]})"},
    {"Devices/AnchorPair", R"({"name": "AnchorPair", "children": [
        {"name": "First", "components": [{"type": "RopeController"}],
         "children": [{"name": "TouchArea"}, {"name": "Used"}, {"name": "Free"}, {"name": "Start", "children": [{"name": "FreeMark"}]}]},
        {"name": "Second", "components": [{"type": "RopeController"}],
         "children": [{"name": "TouchArea"}, {"name": "Used"}, {"name": "Free"}, {"name": "Start", "children": [{"name": "FreeMark"}]}]}]})"},
};

std::string Record(const std::string& lists,
                   const char* goal = R"({"pos": [1, 6], "scale": [2, 2, 1], "rotateZ": 30})") {
    return std::string(R"({"ball": {"pos": [0, -5]}, "goal": )") + goal + R"(, "stagetype": 0, )" +
           lists + "}";
}

int ErrorLines() {
    auto& r = Log::Recent();
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [](auto& l) { return l.rfind("error: ", 0) == 0; }));
}

bool SameRotation(Quaternion a, Quaternion b) {
    for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
        if (Vector3::Distance(a * v, b * v) > 1e-4f) return false;
    return true;
}

class Builder : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        assets.Write("Scenes/B.json", kScene);
        for (auto& t : kTemplates) assets.Write(std::string(t[0]) + ".json", t[1]);
    }
    // Writes the record of stage `no`, loads the scene and builds the stage.
    bool Build(int no, const std::string& record) {
        if (!record.empty()) assets.Write(Stage::ResourcePath(no) + ".json", record);
        world = std::make_unique<World>(assets.root());
        EXPECT_TRUE(world->LoadSceneNow("B"));
        Log::ClearRecent();
        return FindObjectOfType<GimmickCreator>()->CreateGimmick(no);
    }
    std::vector<std::string> Built() {
        std::vector<std::string> names;
        for (auto& c : FindObject("FieldObject")->children()) names.push_back(c->name);
        return names;
    }
    GameObject* BuiltAt(size_t i) { return FindObject("FieldObject")->children().at(i).get(); }

    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(Builder, StageNumberSelectsItsRecord) {
    struct Case {
        int no;
        float goalX;
    } cases[] = {{7, -2}, {120, 3}};
    for (auto& c : cases) {
        assets.Write(Stage::ResourcePath(c.no) + ".json",
                     Record(R"("gimmicks": [], "ropes": [], "walls": [])",
                            ("{\"pos\": [" + std::to_string(c.goalX) +
                             ", 4], \"scale\": [1, 1, 1], \"rotateZ\": 0}")
                                .c_str()));
    }
    for (auto& c : cases) {
        ASSERT_TRUE(Build(c.no, ""));
        EXPECT_FLOAT_EQ(FindObject("Goal")->transform().position().x, c.goalX) << c.no;
    }
}

TEST_F(Builder, AnEmptyRecordOnlyMovesTheGoal) {
    ASSERT_TRUE(Build(1, Record(R"("gimmicks": [], "ropes": [], "walls": [])")));
    EXPECT_TRUE(Built().empty());
    Transform& goal = FindObject("Goal")->transform();
    EXPECT_EQ(goal.position(), (Vector3{1, 6, 0}));
    EXPECT_EQ(goal.localScale(), (Vector3{2, 2, 1}));
    // The goal's own x angle stays; z comes from the record.
    EXPECT_TRUE(SameRotation(goal.localRotation(), Quaternion::Euler(20, 0, 30)));
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(Builder, EachEntryBuildsItsTemplateWhereTheRecordSays) {
    struct Case {
        const char* list;
        const char* entry;
        const char* built;
    } cases[] = {
        {"gimmicks", R"({"type": 12, "objParams": [])", "Block"},
        {"gimmicks", R"({"type": -1, "objParams": [3, 3])", "Block"},
        {"gimmicks", R"({"type": 6, "objParams": [-1])", "boundWallCircle"},
        {"gimmicks", R"({"type": 6, "objParams": [2])", "boundWall_2"},
        {"gimmicks", R"({"type": 6, "objParams": [-0.5])", "boundWall_0"},
        {"gimmicks", R"({"type": 10, "objParams": [1.9])", "decoration_1"},
        {"gimmicks", R"({"type": 0, "objParams": [])", "Checkpoint"},
        {"walls", R"({"rotateY": 0, "objParams": [1, 4])", "wallR_4"},
        {"walls", R"({"rotateY": 0, "objParams": [-1, 4])", "wallL_4"},
        {"walls", R"({"rotateY": 0, "objParams": [0, 4])", "wallN_4"},
        {"walls", R"({"rotateY": 0, "objParams": [2, 4.7])", "wallN_4"},
    };
    for (auto& c : cases) {
        std::string entry =
            std::string(c.entry) + R"(, "pos": [-2, 3], "rotateZ": 45, "size": [1.5, 0.5, 1]})";
        std::string lists = std::string("\"") + c.list + "\": [" + entry + "]";
        ASSERT_TRUE(Build(5, Record(lists)));
        ASSERT_EQ(Built(), std::vector<std::string>{c.built}) << c.entry;
        Transform& t = BuiltAt(0)->transform();
        EXPECT_EQ(t.position(), (Vector3{-2, 3, 0})) << c.entry;
        EXPECT_TRUE(SameRotation(t.localRotation(), Quaternion::Euler(0, 0, 45))) << c.entry;
        EXPECT_EQ(t.localScale(), (Vector3{1.5f, 0.5f, 1})) << c.entry;
        EXPECT_EQ(ErrorLines(), 0) << c.entry;
    }
}

TEST_F(Builder, TemplateAnglesStayExceptTheOnesTheRecordSets) {
    ASSERT_TRUE(
        Build(2, Record(R"("gimmicks": [{"type": 4, "pos": [0, 0], "rotateZ": 30, "objParams": []}],
        "walls": [{"pos": [0, 0], "rotateY": 180, "rotateZ": 90, "objParams": [1, 7]}])")));
    ASSERT_EQ(Built(), (std::vector<std::string>{"Candle", "wallR_7"}));
    // The candle keeps its x and y angles; the wall keeps x and takes y and z.
    EXPECT_TRUE(
        SameRotation(BuiltAt(0)->transform().localRotation(), Quaternion::Euler(10, 20, 30)));
    EXPECT_TRUE(
        SameRotation(BuiltAt(1)->transform().localRotation(), Quaternion::Euler(15, 180, 90)));
}

TEST_F(Builder, GimmicksRopesWallsThenDevicesInRecordOrder) {
    ASSERT_TRUE(Build(3, Record(R"(
        "gimmicks": [{"type": 4, "pos": [0, 1]}, {"type": 6, "pos": [0, 2], "objParams": [-1]}],
        "ropes": [{"pos": [-1, 0], "isStart": true}, {"pos": [1, 0], "isStart": false}],
        "walls": [{"pos": [4, 0], "objParams": [-1, 4]}, {"pos": [-4, 0], "objParams": [0, 4]}],
        "devices": [{"template": "Devices/AnchorPair", "pos": [0, -3], "rotateY": 0, "rotateZ": 0,
                     "size": [1, 1, 1], "fields": {"RopeController.isStartPoint": true}}])")));
    EXPECT_EQ(Built(), (std::vector<std::string>{"Candle", "boundWallCircle", "Anchor", "Anchor",
                                                 "wallL_4", "wallN_4", "AnchorPair"}));
    EXPECT_TRUE(BuiltAt(2)->GetComponent<RopeController>()->isStartPoint);
    EXPECT_FALSE(BuiltAt(3)->GetComponent<RopeController>()->isStartPoint);
    EXPECT_EQ(BuiltAt(2)->transform().position(), (Vector3{-1, 0, 0}));
    // A device's fields go to the first behaviour of that type, depth first.
    GameObject* pair = BuiltAt(6);
    EXPECT_EQ(pair->transform().position(), (Vector3{0, -3, 0}));
    EXPECT_TRUE(pair->transform()
                    .Find("First")
                    ->gameObject()
                    ->GetComponent<RopeController>()
                    ->isStartPoint);
    EXPECT_FALSE(pair->transform()
                     .Find("Second")
                     ->gameObject()
                     ->GetComponent<RopeController>()
                     ->isStartPoint);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(Builder, MovementNumbersGoToTheFirstMoverInactiveOnesIncluded) {
    ASSERT_TRUE(Build(
        6, Record(R"("gimmicks": [{"type": 2, "pos": [0, 0], "moveSpeedX": 1.5, "moveSpeedY": 0.25,
        "moveX": 2, "moveY": -1}])")));
    ASSERT_EQ(Built(), std::vector<std::string>{"Medama"});
    auto* first =
        BuiltAt(0)->transform().Find("Body")->gameObject()->GetComponent<MoveObjectController>();
    auto* other =
        BuiltAt(0)->transform().Find("Other")->gameObject()->GetComponent<MoveObjectController>();
    EXPECT_EQ(first->speedX, 1.5f);
    EXPECT_EQ(first->speedY, 0.25f);
    EXPECT_EQ(first->moveX, 2.f);
    EXPECT_EQ(first->moveY, -1.f);
    EXPECT_EQ(other->speedX, 0.f);
    EXPECT_EQ(other->moveX, 0.f);
}

TEST_F(Builder, ARockSpinsAtItsRecordSpeed) {
    ASSERT_TRUE(Build(
        8,
        Record(
            R"("gimmicks": [{"type": 5, "pos": [0, 0], "moveX": 1.5, "objParams": [2.9, 1.5]}])")));
    ASSERT_EQ(Built(), std::vector<std::string>{"Rock_2"});
    auto* off = BuiltAt(0)->transform().Find("Off")->gameObject()->GetComponent<RockController>();
    auto* on = BuiltAt(0)->transform().Find("On")->gameObject()->GetComponent<RockController>();
    EXPECT_EQ(on->RotateSpeed, 1.5f);  // not truncated like the design number
    EXPECT_EQ(off->RotateSpeed, 0.f);
    EXPECT_EQ(off->moveX, 1.5f);
    EXPECT_EQ(on->moveX, 0.f);
}

TEST_F(Builder, AThrowerThatThrowsTheSunTakesTheStandingSunAway) {
    struct Case {
        const char* thrower;
        bool sunStays;
    } cases[] = {{"Throwers/Sun", false}, {"Throwers/Bombs", true}};
    for (auto& c : cases) {
        ASSERT_TRUE(Build(11, Record(std::string(R"("devices": [{"template": ")") + c.thrower +
                                     R"(", "pos": [0, 6]}])")));
        // (The bare thrower templates lack the pipe's animators; only the build matters here.)
        for (auto& line : Log::Recent())
            EXPECT_EQ(line.find("Stage/stage011"), std::string::npos) << line;
        EXPECT_EQ(FindObject("Sun") != nullptr, c.sunStays) << c.thrower;
    }
}

TEST_F(Builder, AMissingRecordBuildsNothingAndLeavesTheGoal) {
    EXPECT_FALSE(Build(9, ""));
    EXPECT_TRUE(Built().empty());
    EXPECT_EQ(FindObject("Goal")->transform().position(), (Vector3{0, 5, 0}));
}

TEST_F(Builder, AMissingRecordSendsThePlayerToTheMapWhenThereIsOne) {
    assets.Write("Scenes/StageSelect.json", R"({"objects": [{"name": "Map"}]})");
    EXPECT_FALSE(Build(9, ""));
    world->Frame(1.0f / 60);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "StageSelect");
}

TEST_F(Builder, AFaultyEntryStopsTheBuildThereWithOneErrorLine) {
    const char* before = R"({"type": 4, "pos": [0, 1]})";
    struct Case {
        std::string lists;
        const char* entry;
        size_t standing;
    } cases[] = {
        {std::string(R"("gimmicks": [)") + before +
             R"(, {"type": 6, "pos": [0, 0], "objParams": [7]}, )" + before + "]",
         "gimmicks/1", 1},
        {std::string(R"("gimmicks": [)") + before +
             R"(, {"type": 10, "pos": [0, 0], "objParams": []}])",
         "gimmicks/1", 1},
        {std::string(R"("gimmicks": [)") + before +
             R"(], "walls": [{"pos": [0, 0], "objParams": [1]}])",
         "walls/0", 1},
        {std::string(R"("gimmicks": [)") + before +
             R"(], "walls": [{"pos": [0, 0], "objParams": [1, 9]}])",
         "walls/0", 1},
        {std::string(R"("gimmicks": [)") + before + "," + before +
             R"(], "devices": [{"template": "Devices/Nothing", "pos": [0, 0]}])",
         "devices/0", 2},
        {std::string(R"("devices": [{"template": "../Block", "pos": [0, 0]}])"), "devices/0", 0},
        // A field that cannot be set takes its device out whole and stops what follows.
        {std::string(R"("devices": [{"template": "Devices/AnchorPair", "pos": [0, 0],
            "fields": {"RopeController.noSuchField": 1}}, {"template": "Block", "pos": [0, 0]}])"),
         "devices/0/fields/RopeController.noSuchField", 0},
        {std::string(R"("gimmicks": [)") + before + R"(], "devices": [{"template":
            "Devices/AnchorPair", "pos": [0, 0], "fields": {"RockController.RotateSpeed": 1}}])",
         "devices/0/fields/RockController.RotateSpeed", 1},
        {std::string(R"("devices": [{"template": "Devices/AnchorPair", "pos": [0, 0],
            "fields": [1]}])"),
         "devices/0/fields", 0},
        // A rock without its spin is not left standing unspun.
        {std::string(R"("gimmicks": [)") + before +
             R"(, {"type": 5, "pos": [0, 0], "objParams": [2]}])",
         "gimmicks/1", 1},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(Build(4, Record(c.lists))) << c.lists;
        world->Frame(1.0f / 60);  // what the build takes out is gone at the end of a frame
        EXPECT_EQ(Built().size(), c.standing) << c.lists;
        ASSERT_EQ(ErrorLines(), 1) << c.lists;
        const std::string& line = Log::Recent().back();
        EXPECT_NE(line.find("Stage/stage004"), std::string::npos) << line;
        EXPECT_NE(line.find(std::string(c.entry) + ":"), std::string::npos) << line;
    }
}
}  // namespace
