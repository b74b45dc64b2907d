// The game's own art: every sprite loads through the engine at its documented size, pivot
// and border; the files use only what the SVG rasteriser draws; tiles wrap; skins keep the
// sun's silhouette; and states that must differ in shape do.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/graphics.h"

namespace fs = std::filesystem;

namespace {

std::string AssetFile(const std::string& path, const char* ext = ".svg") {
    return std::string(SUNRISE_ASSET_DIR) + "/" + path + ext;
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every SVG under the art folders, as resource paths.
std::vector<std::string> AllSvgs() {
    std::vector<std::string> out;
    for (const char* dir : {"Sprites", "Skin"}) {
        fs::path root = fs::path(SUNRISE_ASSET_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.path().extension() != ".svg") continue;
            std::string rel = fs::relative(e.path(), SUNRISE_ASSET_DIR).generic_string();
            out.push_back(rel.substr(0, rel.size() - 4));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The picture rasterised by the same SDL_image/nanosvg path the engine uses, as RGBA bytes.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        return &rgba[(size_t(y) * w + x) * 4];
    }  // from the top left
    int Alpha(int x, int y) const { return At(x, y)[3]; }
};
Picture Rasterise(const std::string& path) {
    Picture p;
    SDL_Surface* raw = IMG_Load(AssetFile(path).c_str());
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    p.w = s->w;
    p.h = s->h;
    p.rgba.resize(size_t(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgba[size_t(y) * p.w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(p.w) * 4);
    SDL_FreeSurface(s);
    return p;
}

class ArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Resources::SetRoot(SUNRISE_ASSET_DIR);
        Sprites::SetRasterScale(1);
        Sprites::ClearCache();
    }
    void TearDown() override { Sprites::ClearCache(); }
};

// ---------------------------------------------------------------------------------------
// The sprite list other code relies on: path, size in SVG pixels, pivot, nine-slice border.

struct ArtEntry {
    const char* path;
    float w, h;
    float pivotX = 0.5f, pivotY = 0.5f;
    float border[4] = {0, 0, 0, 0};
};

// Skin sheets Skin/01 to Skin/NN, one per skin of the skin screen.
constexpr int kSkins = 16;

const std::vector<ArtEntry>& ArtList() {
    static const std::vector<ArtEntry> list = {
        {"Yokai/bg/Bg_01_night", 900, 1600},
        {"Yokai/bg/Bg_01_morning", 900, 1600},
        {"Yokai/bg/Bg_02_night", 900, 1600},
        {"Yokai/bg/Bg_02_morning", 900, 1600},
        {"Yokai/bg/Bg_03_night", 900, 1600},
        {"Yokai/bg/Bg_03_morning", 900, 1600},
        {"Sprites/Backdrop/moon", 200, 200},
        {"Sprites/Stage/ground", 300, 100},
        {"Sprites/Stage/wall", 60, 200},
        {"Sprites/Stage/block", 100, 100, 0.5f, 0.5f, {20, 20, 20, 20}},
        {"Sprites/Stage/drag_hint", 160, 128},
        {"Sprites/Ball/sun_body", 140, 140},
        {"Sprites/Ball/sun_sad", 140, 140},
        {"Sprites/Bomb/bomb", 140, 140},
        {"Sprites/Bomb/bomb_light", 140, 140},
        {"Sprites/Bomb/bomb_heavy", 140, 140},
        {"Sprites/Bomb/bomb_time", 140, 140},
        {"Sprites/Scissors/scissors", 140, 140},
        {"Sprites/Villain/pipe", 240, 280},
        {"Sprites/Villain/pipe_back", 120, 120},
        {"Sprites/Villain/shutter", 120, 120},
        {"Sprites/Villain/villain", 140, 140},
        {"Sprites/Villain/villain_throw", 140, 140},
        {"Sprites/Villain/pipe_shaft", 160, 100},
        {"Sprites/Villain/pipe_cap", 200, 60},
        {"Sprites/Tutorial/hint_draw", 320, 320},
        {"Sprites/Tutorial/hint_bounce", 320, 320},
        {"Sprites/Tutorial/hint_goal", 320, 320},
        {"Sprites/Fail/fail_fell", 200, 200},
        {"Sprites/Fail/fail_bomb", 200, 200},
        {"Sprites/Fail/fail_scissors", 200, 200},
        {"Sprites/Fail/fail_enemy", 200, 200},
        {"Sprites/Fail/fail_bomb_lost", 200, 200},
        {"Sprites/Goal/goal_back", 260, 260},
        {"Sprites/Goal/goal_front", 260, 260},
        {"Sprites/Rope/rope", 24, 48, 0.5f, 0.0f},
        {"Sprites/Rope/rope_piece", 28, 40},
        {"Sprites/Rope/rope_glow", 48, 32, 0.5f, 0.0f},
        {"Sprites/Anchor/ring", 64, 64},
        {"Sprites/Anchor/filled", 64, 64},
        {"Sprites/Anchor/dot", 24, 24},
        {"Sprites/Anchor/glow", 100, 100},
        {"Sprites/Effects/soft", 64, 64},
        {"Sprites/Effects/spark", 32, 64},
        {"Sprites/Effects/star", 64, 64},
        {"Sprites/Effects/smoke", 96, 96},
        {"Sprites/Effects/ring", 128, 128},
        {"Sprites/Effects/flash", 256, 256},
        {"Sprites/Effects/bubble", 64, 64},
        {"Sprites/Effects/explosion", 256, 256},
        {"Sprites/Effects/sparkle", 64, 64},
        {"Sprites/Effects/tear", 32, 48},
        {"Sprites/UI/panel", 200, 200, 0.5f, 0.5f, {40, 40, 40, 40}},
        {"Sprites/UI/button_main", 400, 140, 0.5f, 0.5f, {48, 48, 48, 48}},
        {"Sprites/UI/button_secondary", 400, 140, 0.5f, 0.5f, {48, 48, 48, 48}},
        {"Sprites/UI/button_round", 160, 160, 0.5f, 0.5f, {72, 72, 72, 72}},
        {"Sprites/UI/icon_candle", 128, 128},
        {"Sprites/UI/icon_retry", 128, 128},
        {"Sprites/UI/icon_checkpoint", 128, 128},
        {"Sprites/UI/icon_next", 128, 128},
        {"Sprites/UI/icon_play", 128, 128},
        {"Sprites/UI/icon_map", 128, 128},
        {"Sprites/UI/icon_star", 128, 128},
        {"Sprites/UI/icon_bomb", 128, 128},
        {"Sprites/UI/icon_bomb_off", 128, 128},
        {"Sprites/UI/icon_lock", 128, 128},
        {"Sprites/UI/icon_save_failed", 128, 128},
        {"Sprites/UI/icon_check", 128, 128},
        {"Sprites/UI/icon_skin", 128, 128},
        {"Sprites/UI/icon_close", 128, 128},
        {"Sprites/UI/skin_tile", 200, 200},
        {"Sprites/UI/skin_selected", 200, 200},
        {"Sprites/UI/ribbon", 720, 200},
        {"Sprites/UI/bar_back", 600, 48, 0.5f, 0.5f, {24, 24, 24, 24}},
        {"Sprites/UI/bar_fill", 600, 48, 0.5f, 0.5f, {24, 24, 24, 24}},
        {"Sprites/UI/bar_sun", 80, 80},
        {"Sprites/UI/hand", 128, 128, 0.46875f, 0.90625f},
        {"Sprites/Gimmick/bound_wall", 200, 40, 0.5f, 0.5f, {20, 20, 20, 20}},
        {"Sprites/Gimmick/bound_circle", 120, 120},
        {"Sprites/Gimmick/break_wall", 200, 40, 0.5f, 0.5f, {12, 12, 12, 12}},
        {"Sprites/Gimmick/break_piece", 40, 24},
        {"Sprites/Gimmick/rock", 120, 120},
        {"Sprites/Gimmick/candle", 60, 100},
        {"Sprites/Gimmick/candle_flame", 40, 56},
        {"Sprites/Gimmick/candle_glow", 120, 120},
        {"Sprites/Gimmick/blue_fire", 80, 100},
        {"Sprites/Gimmick/enemy_purple", 120, 120},
        {"Sprites/Gimmick/enemy_teal", 120, 120},
        {"Sprites/Gimmick/enemy_pink", 120, 120},
        {"Sprites/Gimmick/windmill", 240, 240},
        {"Sprites/Gimmick/cannon", 280, 160, 0.2f, 0.5f},
        {"Sprites/Gimmick/cannon_base", 200, 120, 0.5f, 0.8833333f},
        {"Sprites/Gimmick/windmill_post", 80, 220, 0.5f, 0.9545455f},
        {"Sprites/Gimmick/swing", 280, 48},
        {"Sprites/Gimmick/swing_dial", 160, 160},
        {"Sprites/Gimmick/enemy_inhale", 120, 120},
        {"Sprites/Gimmick/enemy_pink_eat", 120, 120},
        {"Sprites/Gimmick/wing", 80, 60, 0.925f, 0.4333333f},
        {"Sprites/Gimmick/notice", 48, 80},
        {"Sprites/Gimmick/inhale_swirl", 320, 320},
        {"Sprites/Gimmick/medama_body", 320, 360},
        {"Sprites/Gimmick/medama_eye", 84, 84},
        {"Sprites/Gimmick/checkpoint", 100, 160, 0.38f, 0.0f},
        // Made by tools/make_gimmicks.py; each outline is also its template's collider.
        {"Sprites/Gimmick/bound_3", 132, 124},
        {"Sprites/Gimmick/bound_4", 132, 132},
        {"Sprites/Gimmick/citizen_1", 84, 128},
        {"Sprites/Gimmick/citizen_2", 84, 128},
        {"Sprites/Gimmick/citizen_3", 84, 128},
        {"Sprites/Gimmick/citizen_face_dazed", 84, 128},
        {"Sprites/Gimmick/citizen_face_eyes", 84, 128},
        {"Sprites/Gimmick/citizen_face_happy", 84, 128},
        {"Sprites/Gimmick/decoration_1", 96, 160},
        {"Sprites/Gimmick/decoration_2", 92, 136},
        {"Sprites/Gimmick/decoration_3", 128, 152},
        {"Sprites/Gimmick/decoration_4", 84, 152},
        {"Sprites/Gimmick/flower_head", 80, 80},
        {"Sprites/Gimmick/flower_stem", 92, 224},
        {"Sprites/Gimmick/limestone_1", 124, 244},
        {"Sprites/Gimmick/limestone_2", 132, 252},
        {"Sprites/Gimmick/limestone_3", 224, 96},
        {"Sprites/Gimmick/rock_1", 120, 108},
        {"Sprites/Gimmick/rock_2", 180, 96},
        {"Sprites/Gimmick/rock_3", 128, 136},
        {"Sprites/Gimmick/rock_4", 188, 184},
        {"Sprites/Gimmick/wallL_1", 412, 64},
        {"Sprites/Gimmick/wallL_2", 464, 116},
        {"Sprites/Gimmick/wallL_3", 392, 132},
        {"Sprites/Gimmick/wallL_4", 244, 212},
        {"Sprites/Gimmick/wallN_1", 252, 52},
        {"Sprites/Gimmick/wallN_2", 64, 236},
        {"Sprites/Gimmick/wallN_3", 192, 192},
        {"Sprites/Gimmick/wallN_4", 252, 144},
        {"Sprites/Gimmick/wallR_1", 412, 64},
        {"Sprites/Gimmick/wallR_2", 464, 116},
        {"Sprites/Gimmick/wallR_3", 392, 132},
        {"Sprites/Gimmick/wallR_4", 244, 212},
        {"Sprites/Map/node_open", 200, 200},
        {"Sprites/Map/node_cleared", 240, 240},
        {"Sprites/Map/node_locked", 200, 200},
        {"Sprites/Map/node_candle", 200, 200},
        {"Sprites/Map/candle_lit", 200, 200},
        {"Sprites/Map/node_boss", 280, 280},
        {"Sprites/Map/node_unknown", 280, 280},
        {"Sprites/Map/marker", 120, 150},
        {"Sprites/Map/star", 40, 40},
        {"Sprites/Map/dot", 24, 24},
        {"Sprites/Map/sky_1", 60, 600},
        {"Sprites/Map/sky_2", 60, 600},
        {"Sprites/Map/sky_3", 60, 600},
        {"Sprites/Map/hills_1", 1080, 420},
        {"Sprites/Map/hills_2", 1080, 420},
        {"Sprites/Map/hills_3", 1080, 420},
    };
    return list;
}

TEST_F(ArtTest, EverySpriteLoadsAtItsSizePivotAndBorder) {
    for (const ArtEntry& s : ArtList()) {
        SCOPED_TRACE(s.path);
        SpriteRef sp = Sprites::Load(s.path);
        ASSERT_TRUE(sp) << (Log::Recent().empty() ? "" : Log::Recent().back());
        EXPECT_EQ(sp->rect, Rect(0, 0, s.w, s.h));
        EXPECT_FLOAT_EQ(sp->pixelsPerUnit, 100);
        EXPECT_FLOAT_EQ(sp->pivot.x, s.pivotX);
        EXPECT_FLOAT_EQ(sp->pivot.y, s.pivotY);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(sp->border[i], s.border[i]) << "border " << i;
        // Something must be drawn: an all-transparent picture is a broken file, not art.
        Picture p = Rasterise(s.path);
        ASSERT_EQ(p.w, int(s.w));
        int opaque = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) opaque += p.Alpha(x, y) > 128;
        EXPECT_GT(opaque, 0);
    }
    EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
}

TEST_F(ArtTest, NoArtFileIsLeftOutOfTheList) {
    std::set<std::string> listed;
    for (const ArtEntry& s : ArtList()) listed.insert(s.path);
    for (int n = 1; n <= kSkins; ++n) {
        char nn[3];
        std::snprintf(nn, sizeof nn, "%02d", n);
        listed.insert(std::string("Skin/") + nn + "/character_" + nn);
    }
    for (const std::string& path : AllSvgs())
        EXPECT_TRUE(listed.count(path)) << path << " has no documented size";
}

// ---------------------------------------------------------------------------------------
// Skins: three overlay layers per sheet, each covering the body and never its outline.

class SkinSheet : public ArtTest, public ::testing::WithParamInterface<int> {};

TEST_P(SkinSheet, HasThreeLayersCentredOnTheBodyAndInsideItsSilhouette) {
    char no[3];
    std::snprintf(no, sizeof no, "%02d", GetParam());
    std::string sheet = std::string("Skin/") + no + "/character_" + no;
    auto all = Sprites::LoadAll(sheet);
    ASSERT_EQ(all.size(), 3u) << (Log::Recent().empty() ? "" : Log::Recent().back());
    SpriteRef body = Sprites::Load("Sprites/Ball/sun_body");
    ASSERT_TRUE(body);
    Picture p = Rasterise(sheet);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(all[i]->name);
        EXPECT_EQ(all[i]->name, sheet.substr(sheet.rfind('/') + 1) + "_" + std::to_string(i));
        // Same size and pivot as the body, so a layer placed at the sun's centre overlays it.
        EXPECT_EQ(all[i]->size(), body->size());
        EXPECT_EQ(all[i]->pivot, body->pivot);
        int drawn = 0, outside = 0;
        int x0 = int(all[i]->rect.x), y0 = p.h - int(all[i]->rect.yMax());
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 140; ++x) {
                if (p.Alpha(x0 + x, y0 + y) < 16) continue;
                ++drawn;
                // The body is 90 px across with its outline; a layer reaching past it would
                // change the silhouette.
                if (std::hypot(x + 0.5 - 70, y + 0.5 - 70) > 45.5) ++outside;
            }
        EXPECT_GT(drawn, 20);
        EXPECT_EQ(outside, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllSkins, SkinSheet, ::testing::Range(1, kSkins + 1));

// The failing sun's face (lids, brows, frown, tears) lies over every skin's eyes: inside the
// body's outline, so the silhouette stays the sun's whatever the skin.
TEST_F(ArtTest, TheSadFaceStaysInsideTheSunsSilhouette) {
    Picture p = Rasterise("Sprites/Ball/sun_sad");
    ASSERT_EQ(p.w, 140);
    ASSERT_EQ(p.h, 140);
    int drawn = 0, outside = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) {
            if (p.Alpha(x, y) < 16) continue;
            ++drawn;
            if (std::hypot(x + 0.5 - 70, y + 0.5 - 70) > 45.5) ++outside;
        }
    EXPECT_GT(drawn, 400);
    EXPECT_EQ(outside, 0);
}

// ---------------------------------------------------------------------------------------
// Only what the rasteriser draws.

TEST_F(ArtTest, FilesUseOnlyWhatTheRasteriserDraws) {
    // nanosvg skips these silently, so a file using them looks fine in a browser and wrong
    // in the game.
    const std::vector<std::pair<std::regex, const char*>> unsupported = {
        {std::regex("<text\\b"), "text"},
        {std::regex("<filter\\b|\\bfilter="), "filters"},
        {std::regex("<mask\\b|\\bmask="), "masks"},
        {std::regex("<clipPath\\b|\\bclip-path="), "clip paths"},
        {std::regex("<use\\b"), "use"},
        {std::regex("<image\\b"), "embedded images"},
        {std::regex("<style\\b|\\bclass="), "CSS"},
        {std::regex("rgba\\(|hsla?\\("), "rgba/hsl colours"}};
    const std::regex gradient("<(linear|radial)Gradient\\b([^>]*)>");
    const std::regex coord("\\b(x1|y1|x2|y2|cx|cy|r|fx|fy)=\"([^\"]*)\"");
    const std::regex idDef("\\bid=\"([^\"]+)\"");
    const std::regex idRef("url\\(#([^)]+)\\)");
    for (const std::string& path : AllSvgs()) {
        SCOPED_TRACE(path);
        std::string text = ReadAll(AssetFile(path));
        for (const auto& [re, what] : unsupported)
            EXPECT_FALSE(std::regex_search(text, re)) << "uses " << what;
        // Bounding-box gradient coordinates must be percentages: nanosvg reads a bare 0..1
        // as pixels and the gradient collapses to its last stop.
        for (std::sregex_iterator g(text.begin(), text.end(), gradient), end; g != end; ++g) {
            std::string attrs = (*g)[2];
            if (attrs.find("userSpaceOnUse") != std::string::npos) continue;
            for (std::sregex_iterator c(attrs.begin(), attrs.end(), coord); c != end; ++c)
                EXPECT_EQ((*c)[2].str().back(), '%')
                    << (*c)[1] << "=\"" << (*c)[2] << "\" in a bounding-box gradient";
        }
        std::set<std::string> ids;
        for (std::sregex_iterator d(text.begin(), text.end(), idDef), end; d != end; ++d)
            ids.insert((*d)[1]);
        for (std::sregex_iterator r(text.begin(), text.end(), idRef), end; r != end; ++r)
            EXPECT_TRUE(ids.count((*r)[1])) << "url(#" << (*r)[1] << ") is not defined";
    }
}

// ---------------------------------------------------------------------------------------
// Tiles wrap: the last column (row) continues into the first.

struct TileCase {
    const char* path;
    bool vertical;  // tiles along y
};
void PrintTo(const TileCase& c, std::ostream* os) { *os << c.path; }
class Tile : public ArtTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(Tile, OppositeEdgesMatch) {
    Picture p = Rasterise(GetParam().path);
    ASSERT_GT(p.w, 0);
    bool v = GetParam().vertical;
    int n = v ? p.w : p.h, last = (v ? p.h : p.w) - 1;
    double diff = 0, worst = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* a = v ? p.At(i, 0) : p.At(0, i);
        const uint8_t* b = v ? p.At(i, last) : p.At(last, i);
        double d = 0;
        for (int c = 0; c < 4; ++c) d += std::abs(int(a[c]) - int(b[c]));
        diff += d / 4;
        worst = std::max(worst, d / 4);
    }
    // Neighbouring pixels across the seam, so small differences from antialiasing only.
    EXPECT_LT(diff / n, 6.0);
    EXPECT_LT(worst, 48.0);
}

INSTANTIATE_TEST_SUITE_P(Tiles, Tile,
                         ::testing::Values(TileCase{"Sprites/Stage/ground", false},
                                           TileCase{"Sprites/Stage/wall", true},
                                           TileCase{"Sprites/Rope/rope", true}),
                         [](const auto& info) {
                             std::string p = info.param.path;
                             return p.substr(p.rfind('/') + 1);
                         });

// ---------------------------------------------------------------------------------------
// States never told apart by colour alone.

TEST_F(ArtTest, FreeAndInUseStatesDifferInShape) {
    const std::pair<const char*, const char*> pairs[] = {
        {"Sprites/Anchor/ring", "Sprites/Anchor/filled"},
        {"Sprites/UI/icon_bomb", "Sprites/UI/icon_bomb_off"}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        Picture pa = Rasterise(a), pb = Rasterise(b);
        ASSERT_EQ(pa.w, pb.w);
        ASSERT_EQ(pa.h, pb.h);
        int differ = 0;
        for (int y = 0; y < pa.h; ++y)
            for (int x = 0; x < pa.w; ++x)
                differ += (pa.Alpha(x, y) > 128) != (pb.Alpha(x, y) > 128);
        // A merely greyed copy would cover the very same pixels.
        EXPECT_GT(differ, pa.w * pa.h / 10);
    }
    // The free ring is hollow: its centre shows what is behind it.
    EXPECT_LT(Rasterise("Sprites/Anchor/ring").Alpha(32, 32), 16);
    EXPECT_GT(Rasterise("Sprites/Anchor/filled").Alpha(32, 32), 240);
}

}  // namespace
