// Stored progress through a real settings database, reopened between steps: cleared
// stages, candles, the inventory and first start, damaged stored records, Unix time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "progress/CandleManager.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"
#include "progress/InventoryMaster.h"
#include "progress/TimeUtil.h"
#include "support/temp_assets.h"

namespace {
class StoredProgress : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        ASSERT_TRUE(Settings::Open(data.path()));
    }
    void TearDown() override { Settings::Close(); }
    // Every check reads what reached the database file, not a cache.
    void Reopen() {
        Settings::Close();
        ASSERT_TRUE(Settings::Open(data.path()));
    }
    std::string Stored(const char* key) { return Settings::GetString(key, "<absent>"); }
    int ErrorLines() {
        auto& r = Log::Recent();
        return static_cast<int>(
            std::count_if(r.begin(), r.end(), [](auto& l) { return l.rfind("error: ", 0) == 0; }));
    }
    TempDir data;
};
}  // namespace

TEST(Keys, ConstNamesEveryStoredKey) {
    EXPECT_STREQ(Const::prefFirstOpenTime, "FirstOpenTime");
    EXPECT_STREQ(Const::prefClearStage, "ClearStage");
    EXPECT_STREQ(Const::prefPlayedStage, "PlayedStage");
    EXPECT_STREQ(Const::prefCandleCount, "Candle");
    EXPECT_STREQ(Const::prefWorldNum, "World");
    EXPECT_STREQ(Const::prefStageSelectPosY, "StSelectPosY");
    EXPECT_STREQ(Const::prefNoAds, "NoAds");
    EXPECT_STREQ(Const::prefPlayCount, "PlayCount");
    EXPECT_STREQ(Const::prefSkinNum, "SkinNum");
    EXPECT_STREQ(Const::prefInventory, "Inventory");
    EXPECT_STREQ(Const::prefSelectSkin, "Skin");
    EXPECT_STREQ(Const::prefBgmVolume, "Volume");
    EXPECT_STREQ(Const::prefVibration, "Vibration");
}

TEST_F(StoredProgress, EmptyStoreHoldsOnlyTheInMemoryZero) {
    ClearStageController c;
    EXPECT_EQ(c.clearStages.clearStageNos, std::vector<int32_t>{0});
    EXPECT_EQ(
        *std::max_element(c.clearStages.clearStageNos.begin(), c.clearStages.clearStageNos.end()),
        0);
    EXPECT_TRUE(c.LoadClearList().clearStageNos.empty());
    EXPECT_FALSE(Settings::HasKey("ClearStage"));  // the 0 is never stored
}

TEST_F(StoredProgress, AStageIsStoredOnceInFirstClearedOrder) {
    ClearStageController c;
    c.SaveClearStage(3);
    Reopen();
    EXPECT_EQ(Stored("ClearStage"), R"({"clearStageNos":[3]})");
    c.SaveClearStage(3);
    Reopen();
    EXPECT_EQ(Stored("ClearStage"), R"({"clearStageNos":[3]})");
    c.SaveClearStage(1);
    Reopen();
    EXPECT_EQ(Stored("ClearStage"), R"({"clearStageNos":[3,1]})");
    EXPECT_EQ(ClearStageController().clearStages.clearStageNos, (std::vector<int32_t>{3, 1, 0}));
}

TEST_F(StoredProgress, AControllerIsASnapshot) {
    ClearStageController before;
    ClearStageController().SaveClearStage(2);
    Reopen();
    ClearStageController after;
    EXPECT_EQ(before.clearStages.clearStageNos, std::vector<int32_t>{0});
    EXPECT_EQ(after.clearStages.clearStageNos, (std::vector<int32_t>{2, 0}));
    // Saving reads the store afresh, not the snapshot: stage 2 is not stored twice.
    before.SaveClearStage(2);
    before.SaveClearStage(5);
    EXPECT_EQ(Stored("ClearStage"), R"({"clearStageNos":[2,5]})");
}

TEST_F(StoredProgress, CandlesReReadBeforeEveryChange) {
    Settings::SetInt("Candle", 30);
    CandleManager::CandleCount = 999;  // a stale cache from an earlier scene
    CandleManager::PlusCandleCount(-50);
    EXPECT_EQ(CandleManager::CandleCount, -20);
    EXPECT_EQ(Settings::GetInt("Candle"), 30);  // not stored until SaveCandleCount
    CandleManager::SaveCandleCount();
    Reopen();
    EXPECT_EQ(Settings::GetInt("Candle"), -20);

    Settings::SetInt("Candle", 5);
    CandleManager::IncrementCandleCount();
    EXPECT_EQ(CandleManager::CandleCount, 6);
    CandleManager::SaveCandleCount();
    EXPECT_EQ(CandleManager::GetCandleCount(), 6);
    Settings::DeleteKey("Candle");
    EXPECT_EQ(CandleManager::GetCandleCount(), 0);
}

// SaveCandleCount is the one immediate write-out: the database file alone holds the count.
TEST_F(StoredProgress, SaveCandleCountWritesTheStoreOut) {
    CandleManager::PlusCandleCount(12);
    CandleManager::SaveCandleCount();
    TempDir copy;
    std::filesystem::copy_file(data / "settings.db", copy / "settings.db");
    Settings::Close();
    ASSERT_TRUE(Settings::Open(copy.path()));
    EXPECT_EQ(Settings::GetInt("Candle"), 12);
}

// The inventory behaviour as the game meets it: loaded with a scene from its JSON file.
class InventoryScene : public StoredProgress {
  protected:
    void SetUp() override {
        StoredProgress::SetUp();
        assets.Write(
            "Scenes/Inv.json",
            R"({"objects":[{"name":"Inventory","components":[{"type":"InventoryMaster"}]}]})");
        world = std::make_unique<World>(assets.root());
    }
    void TearDown() override {
        world.reset();
        StoredProgress::TearDown();
    }
    InventoryMaster* Start() {
        EXPECT_TRUE(world->LoadSceneNow("Inv"));
        auto* o = FindObject("Inventory");
        return o ? o->GetComponent<InventoryMaster>() : nullptr;
    }
    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(InventoryScene, FirstStartGrantsAndSelectsTheFirstSkin) {
    auto* inv = Start();
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->IsExistItem("01"));
    EXPECT_TRUE(Log::Contains("First start: skin 01 given and worn"));
    Reopen();
    EXPECT_EQ(Stored("Inventory"), R"({"items":[{"itemName":"01"}]})");
    EXPECT_EQ(Stored("Skin"), "01");
}

TEST_F(InventoryScene, LaterStartsWriteNothing) {
    // Spaced JSON: any rewrite would store it compact.
    const std::string spaced = R"({ "items": [ {"itemName":"04"}, {"itemName":"01"} ] })";
    Settings::SetString("Inventory", spaced);
    Settings::SetString("Skin", "04");
    Reopen();
    auto* inv = Start();
    ASSERT_NE(inv, nullptr);
    EXPECT_FALSE(Log::Contains("First start"));
    Reopen();
    EXPECT_EQ(Stored("Inventory"), spaced);
    EXPECT_EQ(Stored("Skin"), "04");
    EXPECT_EQ(inv->GetInventory().items.size(), 2u);
}

TEST_F(InventoryScene, AddWritesAlwaysDeleteOnlyWhenOwned) {
    const std::string spaced =
        R"({ "items": [ {"itemName":"01"}, {"itemName":"04"}, {"itemName":"04"} ] })";
    Settings::SetString("Inventory", spaced);
    auto* inv = Start();
    ASSERT_NE(inv, nullptr);

    EXPECT_FALSE(inv->DeleteItem("09"));
    Reopen();
    EXPECT_EQ(Stored("Inventory"), spaced);

    inv->AddItem("01");  // owned: the list stays, the write still happens
    Reopen();
    EXPECT_EQ(Stored("Inventory"),
              R"({"items":[{"itemName":"01"},{"itemName":"04"},{"itemName":"04"}]})");

    EXPECT_TRUE(inv->DeleteItem("04"));  // every item of that name
    inv->AddItem("12");
    EXPECT_FALSE(inv->IsExistItem("1"));  // exact names only
    Reopen();
    EXPECT_EQ(Stored("Inventory"), R"({"items":[{"itemName":"01"},{"itemName":"12"}]})");
}

struct DamagedValue {
    const char* name;
    const char* text;
};
inline void PrintTo(const DamagedValue& v, std::ostream* os) { *os << v.name; }

class DamagedClearStage : public StoredProgress,
                          public ::testing::WithParamInterface<DamagedValue> {};

TEST_P(DamagedClearStage, IsKeptAsideAndTheGameCarriesOn) {
    const std::string damaged = GetParam().text;
    Settings::SetString("ClearStage", damaged);
    Reopen();
    Log::ClearRecent();
    ClearStageController c;
    EXPECT_EQ(c.clearStages.clearStageNos, std::vector<int32_t>{0});
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(Log::Contains("\"ClearStage\""));
    c.SaveClearStage(4);
    ClearStageController again;  // reading the same damage again keeps one copy
    EXPECT_EQ(ErrorLines(), 1);  // and reports nothing new
    Reopen();
    EXPECT_EQ(Stored("ClearStage.damaged"), damaged);
    EXPECT_FALSE(Settings::HasKey("ClearStage.damaged.2"));
    EXPECT_EQ(Stored("ClearStage"), R"({"clearStageNos":[4]})");
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedClearStage,
    ::testing::Values(DamagedValue{"BrokenJson", R"({"clearStageNos":[1,2)"},
                      DamagedValue{"WrongType", R"({"clearStageNos":[1,"2"]})"},
                      DamagedValue{"NotAnObject", "[1,2,5]"},
                      DamagedValue{"Garbage", "\x01\x02 not json"},
                      DamagedValue{"OverflowingNumber", R"({"clearStageNos":[1,1e400]})"},
                      DamagedValue{"TooDeep",
                                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[["}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredProgress, ASecondDifferentDamageGetsItsOwnBackup) {
    Settings::SetString("ClearStage", "first damage");
    ClearStageController().SaveClearStage(1);
    Settings::SetString("ClearStage", "second damage");
    ClearStageController().SaveClearStage(2);
    Reopen();
    EXPECT_EQ(Stored("ClearStage.damaged"), "first damage");
    EXPECT_EQ(Stored("ClearStage.damaged.2"), "second damage");
    EXPECT_EQ(Stored("ClearStage"), R"({"clearStageNos":[2]})");
}

TEST_F(InventoryScene, DamagedInventoryIsKeptAsideBeforeTheFirstSkinIsGranted) {
    Settings::SetString("Inventory", R"({"items":[{"itemName":4}]})");
    Settings::SetString("Skin", "04");
    Reopen();
    auto* inv = Start();
    ASSERT_NE(inv, nullptr);
    Reopen();
    EXPECT_EQ(Stored("Inventory.damaged"), R"({"items":[{"itemName":4}]})");
    // "04" is no skin of these test assets, so the first skin is selected.
    EXPECT_EQ(Stored("Inventory"), R"({"items":[{"itemName":"01"}]})");
    EXPECT_EQ(Stored("Skin"), "01");
    EXPECT_TRUE(Log::Contains("\"Inventory\" cannot be read"));
}

// The number that once made every launch abort: now a damaged value like any other.
TEST_F(InventoryScene, AnInventoryWithAnOverflowingNumberNoLongerStopsTheLaunch) {
    const char* damaged = R"({"items":[{"itemName":"01"}],"n":1e400})";
    Settings::SetString("Inventory", damaged);
    Reopen();
    for (int launch = 0; launch < 2; ++launch) {
        Log::ClearRecent();
        world.reset();
        world = std::make_unique<World>(assets.root());
        ASSERT_NE(Start(), nullptr);
        EXPECT_EQ(ErrorLines(), launch == 0 ? 1 : 0);
        Reopen();
    }
    EXPECT_EQ(Stored("Inventory.damaged"), damaged);
    EXPECT_EQ(Stored("Inventory"), R"({"items":[{"itemName":"01"}]})");
}

// An unreadable inventory is not a first start: the skin the player wears stays theirs
// when it is a skin the game has; a name of no skin falls back to the first.
TEST_F(InventoryScene, AnUnreadableInventoryKeepsTheWornSkinWhenItExists) {
    assets.Write("Skin/05/character_05.sheet.json", "{}");
    const struct {
        const char* skin;
        const char* inventory;
        const char* skinAfter;
    } cases[] = {
        {"05", R"({"items":[{"itemName":"01"},{"itemName":"05"}]})", "05"},
        {"01", R"({"items":[{"itemName":"01"}]})", "01"},
        {"06", R"({"items":[{"itemName":"01"}]})", "01"},     // no such skin
        {"../05", R"({"items":[{"itemName":"01"}]})", "01"},  // not a skin name
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.skin);
        Settings::DeleteAll();
        Settings::SetString("Inventory", "{broken");
        Settings::SetString("Skin", c.skin);
        Reopen();
        world.reset();
        world = std::make_unique<World>(assets.root());
        ASSERT_NE(Start(), nullptr);
        Reopen();
        EXPECT_EQ(Stored("Inventory"), c.inventory);
        EXPECT_EQ(Stored("Skin"), c.skinAfter);
        EXPECT_EQ(Stored("Inventory.damaged"), "{broken");
    }
}

// A record key holding a value of another type is damage too: kept as it was stored.
TEST_F(StoredProgress, ARecordStoredWithAnotherTypeIsKeptAside) {
    Settings::SetInt("ClearStage", 7);
    Reopen();
    Log::ClearRecent();
    ClearStageController c;
    EXPECT_EQ(c.clearStages.clearStageNos, std::vector<int32_t>{0});
    c.SaveClearStage(2);
    ClearStageController().SaveClearStage(3);
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(Log::Contains("stored \"ClearStage\" cannot be read (not a string)"));
    Reopen();
    EXPECT_EQ(Settings::GetInt("ClearStage.damaged", -1), 7);
    EXPECT_EQ(Stored("ClearStage"), R"({"clearStageNos":[2,3]})");
}

TEST(UnixTime, WholeSecondsTruncatedTowardZero) {
    struct Case {
        DateTime at;
        int64_t seconds;
    } cases[] = {
        {DateTime::Of(1970, 1, 1, 0, 0, 59, 900000), 59},
        {DateTime{-500000}, 0},  // half a second before the epoch
        {DateTime{-1500000}, -1},
        {DateTime::Of(2000, 1, 1), 946684800},
        {DateTime::Of(2026, 12, 23, 9, 0, 0), 1798016400},
    };
    for (auto& c : cases) EXPECT_EQ(TimeUtil::GetUnixTime(c.at), c.seconds) << c.at.ToString();
    EXPECT_EQ(TimeUtil::GetDateTime(946684800), DateTime::Of(2000, 1, 1));
    EXPECT_EQ(TimeUtil::GetUnixTime(TimeUtil::UnixEpoch), 0);
}

TEST(UnixTime, NowIsLocalWallClockSeconds) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    int64_t expected = static_cast<int64_t>(t) + local.tm_gmtoff;
    int64_t got = TimeUtil::GetUnixTime(DateTime::Now());
    EXPECT_GE(got, expected);
    EXPECT_LE(got, expected + 2);
}
