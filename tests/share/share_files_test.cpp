// Sharing made stages: a proven stage exported to one file, the file checked and imported
// into another data directory where it clears by its own proof; every kind of bad file
// refused with one line and nothing changed; a taken name kept beside, never over.
// Real files, real records and templates, real headless proof runs on Box2D.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "builder/CreateScriptable.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/replay.h"
#include "platform/core/resources.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings.h"
#include "share/Base64.h"
#include "share/ProofRun.h"
#include "share/SharedStage.h"
#include "share/StageExport.h"
#include "share/StageImport.h"
#include "share/StageProof.h"
#include "stage/Stage.h"
#include "support/temp_assets.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry under `dir` (links as links) with its bytes: what "changes nothing" compares.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), dir).string();
        if (rel == "sunrise.log") continue;
        if (it->is_symlink())
            out[rel] = "link -> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            out[rel] = ReadAll(it->path().string());
        else
            out[rel] = "dir";
    }
    return out;
}

// Shipped stage 1 and the replay that clears it: the proof of a made stage with that layout.
Stage FirstStage() { return *Stage::Load(1); }
Replay FirstReplay() {
    std::string error;
    auto r = Replay::Load(
        std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/stage001.json", error);
    EXPECT_TRUE(r) << error;
    return r ? *r : Replay();
}

class ShareFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // One export for the whole suite: each takes a proof run.
        Quiet();
        Resources::SetRoot(SUNRISE_ASSET_DIR);
        TempDir maker;
        Application::SetDataDir(maker.path());
        std::string error;
        ASSERT_TRUE(StageProof::Keep(46, FirstStage(), FirstReplay(), "First light", error))
            << error;
        ASSERT_EQ(StageExport::ExportFile(46, maker / "first.json", SUNRISE_ASSET_DIR), "");
        good_ = new std::string(ReadAll(maker / "first.json"));
        Application::SetDataDir("");
    }
    static void TearDownTestSuite() {
        delete good_;
        good_ = nullptr;
    }
    static void Quiet() {
        Log::SetDestination("");
        Log::ClearRecent();
        Application::SetHeadless(true);
        Settings::Close();  // a proof run's clear is no stage's clear
    }
    void SetUp() override {
        Quiet();
        Application::SetDataDir(data.path());
    }
    void TearDown() override { Application::SetDataDir(""); }

    StageImport::Result Import(const std::string& bytes) {
        return StageImport::ImportBytes(bytes, SUNRISE_ASSET_DIR);
    }
    // The good file with one change made to its JSON.
    static std::string Changed(const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json j = nlohmann::json::parse(*good_);
        change(j);
        return j.dump();
    }

    static inline std::string* good_ = nullptr;
    TempDir data;
};

TEST_F(ShareFiles, AProvenStageRoundTripsIntoAFreshDataDirectoryAndClearsByItsOwnProof) {
    // The file: one JSON object, its proof in world space, its preview a small PNG.
    nlohmann::json file = nlohmann::json::parse(*good_);
    EXPECT_EQ(file["sunriseStage"], 1);
    EXPECT_EQ(file["name"], "First light");
    std::optional<std::string> png = Base64::Decode(file["preview"].get<std::string>());
    ASSERT_TRUE(png);
    EXPECT_EQ(SharedStage::CheckPreview(*png), "");
    EXPECT_EQ(png->substr(1, 3), "PNG");

    StageImport::Result r = Import(*good_);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.slot, Stage::Count() + 1);  // above the shipped stages
    EXPECT_EQ(r.name, "First light");
    // On the make-stage page (its slot is the highest made one), proven, and its own proof
    // clears the record as kept.
    EXPECT_EQ(CreateScriptable::HighestSavedSlot(), r.slot);
    EXPECT_TRUE(StageProof::IsProven(r.slot));
    std::optional<Stage> kept = CreateScriptable::LoadSaved(r.slot);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ToJson(), FirstStage().ToJson());
    std::string error;
    std::optional<StageProof> proof = StageProof::Load(r.slot, error);
    ASSERT_TRUE(proof) << error;
    EXPECT_TRUE(ProofRun::Play(*kept, proof->replay, SUNRISE_ASSET_DIR).cleared);
    EXPECT_EQ(ReadAll(StageProof::PreviewPathOf(r.slot)), *png);
    // And it can be shared on from here.
    EXPECT_EQ(StageExport::ExportFile(r.slot, data / "again.json", SUNRISE_ASSET_DIR), "");
}

TEST_F(ShareFiles, ASameNamedStageIsKeptBesideNeverOver) {
    StageImport::Result first = Import(*good_);
    ASSERT_TRUE(first.ok) << first.error;
    auto before =
        ReadAll(CreateScriptable::SavedPath(first.slot)) + ReadAll(StageProof::PathOf(first.slot));
    StageImport::Result second = Import(*good_);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.slot, first.slot + 1);
    EXPECT_EQ(second.name, "First light (2)");
    EXPECT_EQ(Import(*good_).name, "First light (3)");
    EXPECT_EQ(
        ReadAll(CreateScriptable::SavedPath(first.slot)) + ReadAll(StageProof::PathOf(first.slot)),
        before);
    std::string error;
    EXPECT_EQ(StageProof::Load(second.slot, error)->name, "First light (2)");
}

TEST_F(ShareFiles, OnlyAProvenStageIsExported) {
    const std::string out = data / "out.json";
    // A draft: a layout saved with no trial that cleared it.
    ASSERT_TRUE(CreateScriptable::Save(47, FirstStage()));
    std::string e = StageExport::ExportFile(47, out, SUNRISE_ASSET_DIR);
    EXPECT_NE(e.find("draft"), std::string::npos) << e;
    // Proven, then changed and saved again: a draft once more.
    std::string error;
    ASSERT_TRUE(StageProof::Keep(48, FirstStage(), FirstReplay(), "Moved", error));
    EXPECT_TRUE(StageProof::IsProven(48));
    Stage moved = FirstStage();
    moved.goal->pos.x += 1;
    ASSERT_TRUE(CreateScriptable::Save(48, moved));
    EXPECT_FALSE(StageProof::IsProven(48));
    e = StageExport::ExportFile(48, out, SUNRISE_ASSET_DIR);
    EXPECT_NE(e.find("changed since its proof"), std::string::npos) << e;
    // A proof kept for a layout it does not clear is not written out either: TRY, no rope.
    Replay onlyStart;
    const Replay full = FirstReplay();  // the loop below must not walk a temporary's events
    for (const ReplayEvent& ev : full.events())
        if (ev.type == "click" || ev.frame < 18) onlyStart.Add(ev);
    ASSERT_TRUE(StageProof::Keep(49, FirstStage(), onlyStart, "Unclear", error));
    e = StageExport::ExportFile(49, out, SUNRISE_ASSET_DIR);
    EXPECT_NE(e.find("does not clear"), std::string::npos) << e;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ShareFiles, EveryBadFileGetsOneErrorAndChangesNothing) {
    using J = nlohmann::json;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"not JSON", "a stage, honest", "not a shared stage"},
        {"truncated", good_->substr(0, good_->size() / 2), "not a shared stage"},
        {"empty", "", "not a shared stage"},
        {"an array", "[1, 2]", "expected a JSON object"},
        {"another version", Changed([](J& j) { j["sunriseStage"] = 2; }), "another version"},
        {"an unknown key", Changed([](J& j) { j["script"] = "rm"; }), "unknown key"},
        // The file's own text in an error stays on the line (found by the import harness).
        {"an unknown key with a line break", Changed([](J& j) { j["su\nrise"] = 1; }),
         "unknown key \"su\\x0arise\""},
        {"a proof event of an unknown type with a line break",
         Changed([](J& j) { j["proof"][0]["type"] = "do\nwn"; }), "unknown type"},
        {"no name", Changed([](J& j) { j["name"] = ""; }), "no name"},
        {"a control character in the name", Changed([](J& j) { j["name"] = "a\nb"; }),
         "control character"},
        {"a name that is not UTF-8",
         Changed([](J& j) {
             j["name"] = "x";
         }).replace(Changed([](J& j) { j["name"] = "x"; }).find("\"x\""), 3, "\"\xc3\x28\""),
         "not a shared stage"},
        {"no goal", Changed([](J& j) { j["record"]["goal"] = nullptr; }), "no goal"},
        {"a record field of the wrong type",
         Changed([](J& j) { j["record"]["gimmicks"] = "many"; }), "gimmicks"},
        {"an unknown rock template", Changed([](J& j) {
             j["record"]["gimmicks"].push_back(
                 j["record"]["gimmicks"].empty() ? J::object() : j["record"]["gimmicks"][0]);
             auto& g = j["record"]["gimmicks"].back();
             g = {{"type", 5},       {"pos", {0, 0}},     {"rotateZ", 0},
                  {"moveSpeedX", 0}, {"moveSpeedY", 0},   {"moveX", 0},
                  {"moveY", 0},      {"size", {1, 1, 1}}, {"objParams", {97, 1}}};
         }),
         "no template \"Yokai/Rocks/Rock_97\""},
        {"a wall design that does not exist", Changed([](J& j) {
             j["record"]["walls"].push_back({{"pos", {0, 0}},
                                             {"rotateY", 0},
                                             {"rotateZ", 0},
                                             {"size", {1, 1, 1}},
                                             {"objParams", {1, 99}}});
         }),
         "no template \"Yokai/Walls/wallR_99\""},
        {"a device outside the known ones", Changed([](J& j) {
             j["record"]["devices"] = J::array({{{"template", "Prefabs/AdManager"},
                                                 {"pos", {0, 0}},
                                                 {"rotateY", 0},
                                                 {"rotateZ", 0},
                                                 {"size", {1, 1, 1}},
                                                 {"fields", nullptr}}});
         }),
         "not a device"},
        {"a device setting it does not have", Changed([](J& j) {
             j["record"]["devices"] = J::array({{{"template", "Yokai/Devices/Windmill"},
                                                 {"pos", {0, 0}},
                                                 {"rotateY", 0},
                                                 {"rotateZ", 0},
                                                 {"size", {1, 1, 1}},
                                                 {"fields", {{"GameMaster.stageNo", 3}}}}});
         }),
         "not a setting"},
        {"a gimmick far outside the stage", Changed([](J& j) {
             j["record"]["goal"]["pos"] = {40, 3};
         }),
         "outside the stage"},
        {"a giant size", Changed([](J& j) {
             j["record"]["goal"]["scale"] = {90, 90, 1};
         }),
         "size 90"},
        {"a zero size", Changed([](J& j) {
             j["record"]["goal"]["scale"] = {0, 1, 1};
         }),
         "size 0"},
        {"more gimmicks than a stage may hold", Changed([](J& j) {
             J g = {{"type", 4},       {"pos", {0, 0}},     {"rotateZ", 0},
                    {"moveSpeedX", 0}, {"moveSpeedY", 0},   {"moveX", 0},
                    {"moveY", 0},      {"size", {1, 1, 1}}, {"objParams", J::array()}};
             j["record"]["gimmicks"] = J::array();
             for (int i = 0; i < 40; ++i) j["record"]["gimmicks"].push_back(g);
         }),
         "more entries"},
        {"past the record's entry cap", Changed([](J& j) {
             j["record"]["ropes"] = J::array();
             for (int i = 0; i < 300; ++i)
                 j["record"]["ropes"].push_back({{"pos", {0, 0}}, {"isStart", true}});
         }),
         "ropes"},
        {"a proof that does not clear", Changed([](J& j) {
             J kept = J::array();
             for (auto& e : j["proof"])
                 if (e["type"] == "click") kept.push_back(e);
             j["proof"] = kept;
         }),
         "does not clear"},
        // SAVE tapped during the check (the button's middle, in the world as the camera
        // stands before TRY): the maker must keep nothing for a stage only being checked.
        {"a proof that taps the maker's SAVE", Changed([](J& j) {
             J kept = J::array(
                 {{{"frame", 5}, {"type", "down"}, {"x", 0}, {"y", -7.38}, {"space", "world"}},
                  {{"frame", 6}, {"type", "up"}, {"x", 0}, {"y", -7.38}, {"space", "world"}}});
             for (auto& e : j["proof"])
                 if (e["type"] == "click") kept.push_back(e);
             j["proof"] = kept;
         }),
         "does not clear"},
        {"a proof that leaves the stage", Changed([](J& j) {
             j["proof"].push_back({{"frame", 30}, {"type", "back"}});
         }),
         "no place in a proof"},
        {"a proof in screen space", Changed([](J& j) {
             for (auto& e : j["proof"])
                 if (e.contains("space")) e["space"] = "screen";
         }),
         "world space"},
        {"a proof of hours", Changed([](J& j) { j["proof"].back()["frame"] = 10000000; }),
         "five minutes"},
        {"a broken proof event", Changed([](J& j) { j["proof"][0]["frame"] = -3; }), "proof"},
        {"a preview that is not base64", Changed([](J& j) { j["preview"] = "!!!!"; }),
         "not base64"},
        {"a preview that is not a PNG", Changed([](J& j) {
             j["preview"] = Base64::Encode("GIF89a and then some more bytes here");
         }),
         "not a PNG"},
        {"a huge preview", Changed([](J& j) {
             std::string png = *Base64::Decode(j["preview"].get<std::string>());
             png[16] = 0x7f;  // the width's top byte
             j["preview"] = Base64::Encode(png);
         }),
         "pixels a side"},
        {"larger than a shared stage may be", std::string(SharedStage::kMaxBytes + 1, ' '),
         "larger than"},
    };
    fs::create_directories(data / "made_stages");
    std::ofstream(data / "made_stages/stage003.json") << FirstStage().ToJson();
    const auto before = Snapshot(data.path());
    for (const Case& c : cases) {
        Log::ClearRecent();
        StageImport::Result r = Import(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(Snapshot(data.path()), before) << c.what;
    }
}

TEST_F(ShareFiles, ImportNeverWritesThroughALink) {
    TempDir outside;
    const std::string file = data / "first.json";
    std::ofstream(file) << *good_;

    // The made-stage folder itself a link: refused, nothing where it points.
    fs::create_symlink(outside.path(), data / "made_stages");
    StageImport::Result r = StageImport::ImportFile(file, SUNRISE_ASSET_DIR);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("link"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_empty(outside.path()));
    fs::remove(data / "made_stages");

    // A link where the stage's proof is written first: refused, and the files written
    // before it are taken out again.
    fs::create_directories(data / "made_stages");
    const int slot = Stage::Count() + 1;
    const std::string tmp = StageProof::PathOf(slot) + ".tmp";
    fs::create_symlink(outside / "planted", tmp);
    const auto before = Snapshot(data.path());
    r = StageImport::ImportFile(file, SUNRISE_ASSET_DIR);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("link"), std::string::npos) << r.error;
    EXPECT_EQ(Snapshot(data.path()), before);
    EXPECT_TRUE(fs::is_empty(outside.path()));
    fs::remove(tmp);

    // A dangling link in a slot: that slot is taken, the stage goes to the next one.
    fs::create_symlink(outside / "record", CreateScriptable::SavedPath(slot));
    r = StageImport::ImportFile(file, SUNRISE_ASSET_DIR);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.slot, slot + 1);
    EXPECT_TRUE(fs::is_empty(outside.path()));

    // The shared file itself read only as a regular file.
    fs::create_symlink(file, data / "link.json");
    r = StageImport::ImportFile(data / "link.json", SUNRISE_ASSET_DIR);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(StageImport::ImportFile(data / "missing.json", SUNRISE_ASSET_DIR).ok);
}

TEST(SharedStageBase64, RoundTripsEveryLengthAndRefusesMalformedText) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes) << i;
        bytes += static_cast<char>(i * 37);
    }
    EXPECT_EQ(Base64::Encode("Man"), "TWFu");
    EXPECT_EQ(Base64::Encode("Ma"), "TWE=");
    for (const char* bad : {"TWF", "TW=u", "T===", "TWFu====", "TW\nu", "=WFu"})
        EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

}  // namespace
