// Stage records: resource paths, the shipped records, records made in code, template
// selection from objParams, and malformed records reported without crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "stage/Stage.h"
#include "support/temp_assets.h"

namespace {
using GT = GimmickInfo::GIMMICK_TYPE;

int ErrorLines() {
    auto& r = Log::Recent();
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [](auto& l) { return l.rfind("error: ", 0) == 0; }));
}

class StageRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        previousRoot = Resources::Root();
        Resources::SetRoot(assets.root());
    }
    void TearDown() override { Resources::SetRoot(previousRoot); }
    TempAssets assets;
    std::string previousRoot;
};
}  // namespace

TEST(StagePaths, StageNumbersFormattedWithThreeDigits) {
    struct Case {
        int no;
        const char* path;
    } cases[] = {{1, "Stage/stage001"},   {7, "Stage/stage007"},   {45, "Stage/stage045"},
                 {120, "Stage/stage120"}, {999, "Stage/stage999"}, {1000, "Stage/stage1000"}};
    for (auto& c : cases) EXPECT_EQ(Stage::ResourcePath(c.no), c.path);
}

TEST(ShippedStages, EveryRecordLoadsCleanAndNumbersHaveNoGaps) {
    Log::SetDestination("");
    Log::ClearRecent();
    std::string previous = Resources::Root();
    Resources::SetRoot(SUNRISE_ASSET_DIR);
    auto all = Stage::LoadAll();
    int count = Stage::Count();
    std::optional<Stage> first = Stage::Load(1);
    std::vector<bool> present;
    for (int n = 1; n <= count; ++n)
        present.push_back(Resources::Exists(Stage::ResourcePath(n), ".json"));
    Resources::SetRoot(previous);

    EXPECT_EQ(ErrorLines(), 0) << (Log::Recent().empty() ? "" : Log::Recent().front());
    EXPECT_EQ(static_cast<int>(all.size()), count);
    EXPECT_EQ(std::count(present.begin(), present.end(), false), 0)
        << "stage records are numbered from 1 without gaps";
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->goal);
    ASSERT_TRUE(first->ball);
    EXPECT_GT(first->goal->pos.y, 0.f);  // the day bar divides by the goal's height
    EXPECT_GT(first->goal->pos.y, first->ball->pos.y);
    EXPECT_LE(std::abs(first->goal->pos.x), 4.5f);
    EXPECT_EQ(first->stagetype, StageType::NORMAL);
}

TEST(StageMaking, ANewRecordIsEmptyAndEntriesComeFromConstructors) {
    Stage s;
    EXPECT_FALSE(s.ball);
    EXPECT_FALSE(s.goal);
    EXPECT_EQ(s.stagetype, StageType::NORMAL);
    EXPECT_TRUE(s.gimmicks.empty() && s.ropes.empty() && s.walls.empty());
    EXPECT_EQ(s.ToJson(),
              R"({"ball":null,"goal":null,"stagetype":0,"gimmicks":[],"ropes":[],"walls":[]})");

    s.goal = GoalInfo({0.5f, 6}, {1, 1, 1}, 90);
    s.stagetype = StageType::CANDLE;
    s.gimmicks.push_back(GimmickInfo(GT::ROCK, {1, 2}, 45, 0.5f, 0, 2, 0, {1, 1, 1}, {3, 1.5f}));
    s.ropes.push_back(RopeInfo({-1, 0}, true));
    s.walls.push_back(WallInfo({4, -2}, 180, 0, {1, 2, 1}, {1, 4}));
    EXPECT_EQ(
        s.ToJson(),
        R"({"ball":null,"goal":{"pos":[0.5,6],"scale":[1,1,1],"rotateZ":90},"stagetype":1,)"
        R"("gimmicks":[{"type":5,"pos":[1,2],"rotateZ":45,"moveSpeedX":0.5,"moveSpeedY":0,"moveX":2,"moveY":0,)"
        R"("size":[1,1,1],"objParams":[3,1.5]}],"ropes":[{"pos":[-1,0],"isStart":true}],)"
        R"("walls":[{"pos":[4,-2],"rotateY":180,"rotateZ":0,"size":[1,2,1],"objParams":[1,4]}]})");

    bool ok = false;
    Stage back = Stage::Parse(s.ToJson(), "made.json", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.ToJson(), s.ToJson());
}

TEST(StageTemplates, ObjParamsTruncateTowardZero) {
    struct Case {
        GT type;
        std::vector<float> params;
        std::optional<std::string> path;
    } cases[] = {
        {GT::ROCK, {2.9f, 1.5f}, "Yokai/Rocks/Rock_2"},
        {GT::ROCK, {}, std::nullopt},
        {GT::BoundObj, {-1.f}, "Yokai/BoundWalls/boundWallCircle"},
        {GT::BoundObj, {-0.5f}, "Yokai/BoundWalls/boundWall_0"},
        {GT::BoundObj, {-1.9f}, "Yokai/BoundWalls/boundWallCircle"},
        {GT::BoundObj, {2}, "Yokai/BoundWalls/boundWall_2"},
        {GT::DECORATION, {3}, "Yokai/Decoration/decoration_3"},
        {GT::LIMESTONE, {-2.5f}, "Yokai/Limestones/limestone_-2"},
        {GT::CHECKPOINT, {}, "Yokai/Checkpoint"},
        {GT::INHALE_ENEMY, {}, "Yokai/Enemys/InhaleEnemy"},
        {static_cast<GT>(12), {}, ""},  // a plain block
        {static_cast<GT>(-1), {5}, ""},
    };
    for (auto& c : cases) {
        GimmickInfo g(c.type, {}, 0, 0, 0, 0, 0, {1, 1, 1}, c.params);
        EXPECT_EQ(g.TemplatePath(), c.path) << static_cast<int>(c.type);
    }
    GimmickInfo g(GT::ROCK, {}, 0, 0, 0, 0, 0, {1, 1, 1}, {2.9f, -1.0f, -0.5f});
    EXPECT_EQ(g.ParamInt(0), 2);
    EXPECT_EQ(g.ParamInt(1), -1);
    EXPECT_EQ(g.ParamInt(2), 0);
    EXPECT_EQ(g.ParamInt(3), std::nullopt);
}

TEST(StageTemplates, WallSideAndDesign) {
    struct Case {
        std::vector<float> params;
        std::optional<std::string> path;
    } cases[] = {
        {{1, 4}, "Yokai/Walls/wallR_4"},
        {{-1, 4}, "Yokai/Walls/wallL_4"},
        {{0, 4}, "Yokai/Walls/wallN_4"},
        {{2, 1}, "Yokai/Walls/wallN_1"},
        {{-2, 1}, "Yokai/Walls/wallN_1"},
        {{-1.5f, 2.9f}, "Yokai/Walls/wallL_2"},
        {{0.9f, 1}, "Yokai/Walls/wallN_1"},
        {{1}, std::nullopt},
        {{}, std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(WallInfo({}, 0, 0, {1, 1, 1}, c.params).TemplatePath(), c.path);
}

TEST_F(StageRecords, MissingRecordIsNothingAndQuiet) {
    EXPECT_FALSE(Stage::Load(1));
    EXPECT_FALSE(Stage::LoadPath("../Stage/stage001"));
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(StageRecords, AllRecordsOfTheFolderInNameOrder) {
    assets.Write("Stage/stage002.json", R"({"stagetype":2})");
    assets.Write("Stage/stage001.json", R"({"stagetype":0})");
    assets.Write("Stage/stage003.json", R"({"stagetype":1})");
    assets.Write("Stage/notes.txt", "not a record");
    auto all = Stage::LoadAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].stagetype, StageType::BOSS);
    EXPECT_EQ(all[2].stagetype, StageType::CANDLE);
    EXPECT_EQ(Stage::Count(), 3);
}

TEST_F(StageRecords, OutOfRangeKindsAreValid) {
    assets.Write("Stage/stage004.json",
                 R"({"goal":{"pos":[0,5],"scale":[1,1,1],"rotateZ":0},"stagetype":7,)"
                 R"("gimmicks":[{"type":12,"pos":[0,0]},{"type":-1,"pos":[1,1]}]})");
    auto s = Stage::Load(4);
    ASSERT_TRUE(s);
    EXPECT_EQ(ErrorLines(), 0);
    ASSERT_EQ(s->gimmicks.size(), 2u);
    EXPECT_EQ(static_cast<int>(s->gimmicks[0].type), 12);
    EXPECT_FALSE(s->gimmicks[1].IsKnownType());
    EXPECT_EQ(static_cast<int>(s->stagetype), 7);
    EXPECT_EQ(s->gimmicks[1].size.x, 1.f);  // absent fields keep the entry's defaults
}

struct Malformed {
    const char* name;
    const char* text;
    const char* field;  // named in the error line
    size_t gimmicksStanding;
    bool goalStands;
};
inline void PrintTo(const Malformed& v, std::ostream* os) { *os << v.name; }

class MalformedRecord : public StageRecords, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRecord, ReportedOnceWithFileAndFieldWhatCameBeforeStands) {
    assets.Write("Stage/stage009.json", GetParam().text);
    auto s = Stage::Load(9);
    ASSERT_TRUE(s);
    EXPECT_EQ(ErrorLines(), 1);
    ASSERT_FALSE(Log::Recent().empty());
    const std::string& line = Log::Recent().back();
    EXPECT_NE(line.find("Stage/stage009.json"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().field), std::string::npos) << line;
    EXPECT_EQ(s->gimmicks.size(), GetParam().gimmicksStanding);
    EXPECT_EQ(s->goal.has_value(), GetParam().goalStands);
    EXPECT_TRUE(s->walls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Records, MalformedRecord,
    ::testing::Values(
        Malformed{"BrokenJson", R"({"goal":{"pos":[0,5]}, "gimmicks":[)", "parse error", 0, false},
        Malformed{
            "WrongPosType",
            R"({"goal":{"pos":[0,5]},"gimmicks":[{"type":4,"pos":[1,2]},{"type":5,"pos":"1,2"},{"type":1}],)"
            R"("walls":[{"pos":[0,0],"objParams":[1,1]}]})",
            "/gimmicks/1/pos", 1, true},
        Malformed{"TypeAsName", R"({"goal":{"pos":[0,5]},"gimmicks":[{"type":"ROCK"}]})",
                  "/gimmicks/0/type", 0, true},
        Malformed{"ShortScale", R"({"goal":{"pos":[0,5],"scale":[1,1]}})", "/goal/scale", 0, false},
        Malformed{"ParamsNotNumbers", R"({"gimmicks":[{"type":5,"objParams":[2,"fast"]}]})",
                  "/gimmicks/0/objParams/1", 0, false},
        Malformed{"UnknownField", R"({"goal":{"pos":[0,5]},"gimmick":[]})", "/gimmick", 0, true},
        Malformed{"NotAnObject", R"([{"type":1}])", "expected an object", 0, false},
        Malformed{"OverflowingNumber",
                  R"({"goal":{"pos":[0,5]},"gimmicks":[{"type":5,"pos":[1e400,0]}]})",
                  "number overflow", 0, false},
        Malformed{"BeyondFloat", R"({"goal":{"pos":[0,5]},"gimmicks":[{"type":5,"rotateZ":1e39}]})",
                  "/gimmicks/0/rotateZ: number out of range", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A record asking for more entries than any stage needs (5,000 rocks took seconds and a
// gigabyte to build) keeps the first ones, with one line; up to the limit is no error.
TEST_F(StageRecords, ListsPastTheEntryLimitAreCutWithOneLine) {
    auto repeat = [](const std::string& entry, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + entry;
        return out;
    };
    const std::string params = "[" + repeat("1", Stage::MaxParams + 1) + "]";
    struct Case {
        std::string text;
        const char* field;  // nullptr: within the limits
    };
    const size_t most = Stage::MaxEntries;
    const Case cases[] = {
        {R"({"gimmicks":[)" + repeat(R"({"type":5})", most) + "]}", nullptr},
        {R"({"gimmicks":[)" + repeat(R"({"type":5})", 5000) + "]}", "/gimmicks"},
        {R"({"ropes":[)" + repeat(R"({"pos":[0,0]})", most + 1) + "]}", "/ropes"},
        {R"({"walls":[)" + repeat(R"({"pos":[0,0]})", most + 1) + "]}", "/walls"},
        {R"({"devices":[)" + repeat(R"({"template":"Yokai/Thrower"})", most + 1) + "]}",
         "/devices"},
        {R"({"gimmicks":[{"type":5},{"type":5,"objParams":)" + params + "}]}",
         "/gimmicks/1/objParams"},
        {R"({"walls":[{"objParams":)" + params + "}]}", "/walls/0/objParams"},
    };
    for (const Case& c : cases) {
        Log::ClearRecent();
        bool ok = true;
        Stage s = Stage::Parse(c.text, "stage009.json", &ok);
        EXPECT_EQ(ok, !c.field) << c.text.substr(0, 60);
        EXPECT_EQ(ErrorLines(), c.field ? 1 : 0) << c.text.substr(0, 60);
        if (c.field) {
            EXPECT_NE(Log::Recent().back().find(std::string(c.field) + ":"), std::string::npos)
                << Log::Recent().back();
        }
        for (size_t n : {s.gimmicks.size(), s.ropes.size(), s.walls.size(), s.devices.size()})
            EXPECT_LE(n, most);
        for (const auto& g : s.gimmicks) EXPECT_LE(g.objParams.size(), Stage::MaxParams);
        for (const auto& w : s.walls) EXPECT_LE(w.objParams.size(), Stage::MaxParams);
    }
}

TEST(StageDevices, DevicesReadAndWriteBackWithTheirFields) {
    const char* text =
        R"({"ball":null,"goal":null,"stagetype":0,"gimmicks":[],"ropes":[],"walls":[],)"
        R"("devices":[{"template":"Yokai/Thrower","pos":[0,7],"rotateY":180,"rotateZ":0,"size":[1,1,1],)"
        R"("fields":{"StartPipeController.initVelo":[1,-2],"StartPipeController.villanItem":5}}]})";
    bool ok = false;
    Stage s = Stage::Parse(text, "devices.json", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(s.devices.size(), 1u);
    EXPECT_EQ(s.devices[0].templatePath, "Yokai/Thrower");
    EXPECT_EQ(s.devices[0].rotateY, 180);
    EXPECT_EQ(s.ToJson(), text);
    // Keys left out keep a new entry's defaults.
    Stage bare =
        Stage::Parse(R"({"devices":[{"template":"Yokai/Thrower","pos":[1,2]}]})", "bare.json", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(bare.devices[0].size, (Vector3{1, 1, 1}));
    EXPECT_TRUE(bare.devices[0].fields.text.empty());
}
