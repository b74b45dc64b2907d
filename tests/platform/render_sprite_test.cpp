// Offscreen rendering of sprite renderers: placement, colour and alpha, sorting, tiling,
// flipping; and loading sprites, sheets and broken files.
#include "platform/core/scene.h"
#include "platform/render/detail/render_backend.h"
#include "render_support.h"

namespace {
// Camera ortho 5 on a 200 px tall target: 20 px per unit, world (0, 0) at pixel (100, 100).
constexpr int kCentre = 100;

TEST_F(RenderFixture, SpriteIsDrawnWhereItStandsInItsColour) {
    LoadScene(
        R"({"name":"S","position":[1,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Red"}]})");
    Shoot();
    ExpectColor(At(kCentre + 20, kCentre), {255, 0, 0});          // its centre, one unit right
    ExpectColor(At(kCentre + 20 + 8, kCentre + 8), {255, 0, 0});  // inside its 20 px square
    ExpectColor(At(kCentre, kCentre), {0, 0, 0});                 // left of it: background
    ExpectColor(At(kCentre + 20 + 12, kCentre), {0, 0, 0});       // right of it
}

class BothPaths : public RenderFixture, public ::testing::WithParamInterface<bool> {};

// The offscreen rasteriser and the window's renderer agree on colour, alpha and tint.
TEST_P(BothPaths, ColourAlphaAndMaterialColourTintTheSprite) {
    windowed = GetParam();
    LoadScene(
        R"({"name":"Back","components":[{"type":"SpriteRenderer","sprite":"Sprites/Blue","size":[4,4]}]},
                 {"name":"Half","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"color":[1,1,1,0.5]}]},
                 {"name":"Tinted","position":[-1.5,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"materialColor":[0.5,1,1,1]}]})");
    Shoot();
    ExpectColor(At(kCentre, kCentre), {128, 0, 128}, 8);     // half red over blue
    ExpectColor(At(kCentre - 30, kCentre), {128, 0, 0}, 8);  // red darkened by its material
    ExpectColor(At(kCentre + 30, kCentre), {0, 0, 255});     // the 4-unit blue square beside
}
INSTANTIATE_TEST_SUITE_P(Paths, BothPaths, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Window" : "Offscreen"; });

TEST_F(RenderFixture, DisabledRendererAndInactiveObjectDrawNothing) {
    LoadScene(R"({"name":"A","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red"}]},
                 {"name":"B","active":false,"position":[2,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Red"}]})");
    FindObject("A")->GetComponent<SpriteRenderer>()->SetEnabled(false);
    Shoot();
    ExpectColor(At(kCentre, kCentre), {0, 0, 0});
    ExpectColor(At(kCentre + 40, kCentre), {0, 0, 0});
}

struct SortCase {
    const char* name;
    int orderRed, orderGreen;
    float zRed, zGreen;
    bool redFirstInFile;
    Rgb onTop;
};
class SortingOrder : public RenderFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortingOrder, DecidesWhichSpriteIsOnTop) {
    const SortCase& c = GetParam();
    auto obj = [](const char* n, const char* sprite, int order, float z) {
        return std::string(R"({"name":")") + n + R"(","position":[0,0,)" + std::to_string(z) +
               R"(],"components":[{"type":"SpriteRenderer","sprite":")" + sprite +
               R"(","sortingOrder":)" + std::to_string(order) + "}]}";
    };
    std::string red = obj("R", "Sprites/Red", c.orderRed, c.zRed),
                green = obj("G", "Sprites/Green", c.orderGreen, c.zGreen);
    LoadScene(c.redFirstInFile ? red + "," + green : green + "," + red);
    Shoot();
    ExpectColor(At(kCentre, kCentre), c.onTop);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortingOrder,
    ::testing::Values(SortCase{"HigherOrderWins", 2, 1, 0, 0, true, {255, 0, 0}},
                      SortCase{"HigherOrderWinsOverFileOrder", 1, 2, 0, 0, true, {0, 255, 0}},
                      SortCase{"OrderBeatsDepth", 1, 0, 5, -5, true, {255, 0, 0}},
                      SortCase{"SameOrderNearerWins", 0, 0, -1, 1, true, {255, 0, 0}},
                      SortCase{"SameOrderNearerWinsReversed", 0, 0, 1, -1, true, {0, 255, 0}},
                      SortCase{"TieLaterCreatedWins", 0, 0, 0, 0, true, {0, 255, 0}},
                      SortCase{"TieLaterCreatedWinsReversed", 0, 0, 0, 0, false, {255, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, PivotFromSpriteFileAndFlipMirrorAboutIt) {
    assets.Write("Sprites/Corner.svg", SquareSvg("#FFFFFF"));
    assets.Write("Sprites/Corner.sprite.json", R"({"ppu": 50, "pivot": [0, 0]})");
    LoadScene(
        R"({"name":"C","components":[{"type":"SpriteRenderer","sprite":"Sprites/Corner","color":"#FF0000"}]},
                 {"name":"F","position":[0,-0.5,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Corner","flipX":true,"color":"#00FF00"}]})");
    Shoot();
    // 100 px at 50 ppu: 2 units = 40 px, up and to the right of the pivot.
    ExpectColor(At(kCentre + 35, kCentre + 35), {255, 0, 0});
    ExpectColor(At(kCentre - 5, kCentre + 35), {0, 0, 0});
    // The flipped copy extends to the left of its pivot instead.
    ExpectColor(At(kCentre - 35, kCentre + 2), {0, 255, 0});
    ExpectColor(At(kCentre - 35, kCentre - 15), {0, 0, 0});
}

TEST_F(RenderFixture, TiledModeRepeatsAlongTheStretchedAxis) {
    // Top half green, bottom half red; pivot at the bottom like a rope.
    assets.Write("Sprites/Stripe.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                 "<rect width='100' height='50' fill='#00FF00'/><rect y='50' width='100' "
                 "height='50' fill='#FF0000'/></svg>");
    assets.Write("Sprites/Stripe.sprite.json", R"({"pivot": [0.5, 0]})");
    LoadScene(
        R"({"name":"Rope","position":[0,-4,0],"scale":[1,3,1],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Stripe","drawMode":1}]},
                 {"name":"Smear","position":[3,-4,0],"scale":[1,3,1],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Stripe"}]})");
    Shoot();
    // Tiled: three 1-unit repeats from y = -4 to -1, each red below and green above.
    int y0 = kCentre - 80;
    for (int k = 0; k < 3; ++k) {
        ExpectColor(At(kCentre, y0 + 20 * k + 5), {255, 0, 0});
        ExpectColor(At(kCentre, y0 + 20 * k + 15), {0, 255, 0});
    }
    // Simple: one copy stretched to 3 units, red for the whole lower 1.5 units.
    ExpectColor(At(kCentre + 60, y0 + 25), {255, 0, 0});
    ExpectColor(At(kCentre + 60, y0 + 45), {0, 255, 0});
}

TEST_F(RenderFixture, SlicedModeKeepsTheBorderWhileStretching) {
    // A 100 px square: 20 px red border, green middle; 4 x 1 units drawn.
    assets.Write("Sprites/Framed.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                 "<rect width='100' height='100' fill='#FF0000'/><rect x='20' y='20' width='60' "
                 "height='60' fill='#00FF00'/></svg>");
    assets.Write("Sprites/Framed.sprite.json", R"({"border": [20, 20, 20, 20]})");
    LoadScene(
        R"({"name":"Sliced","position":[0,2,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Framed","size":[4,1],"drawMode":2}]},
                 {"name":"Stretched","position":[0,-2,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Framed","size":[4,1]}]})");
    Shoot();
    // 4 units = 80 px from x 60 to 140. Sliced: the border stays 0.2 units (4 px).
    ExpectColor(At(61, kCentre + 40), {255, 0, 0});
    ExpectColor(At(70, kCentre + 40), {0, 255, 0});
    ExpectColor(At(kCentre, kCentre + 40), {0, 255, 0});
    // Stretched: the border grows to 16 px.
    ExpectColor(At(70, kCentre - 40), {255, 0, 0});
}

TEST_F(RenderFixture, SpritesOfAScreenShareFewTextures) {
    std::string objs;
    for (int i = 0; i < 30; ++i) {
        const char* s = i % 3 == 0 ? "Sprites/Red" : i % 3 == 1 ? "Sprites/Green" : "Sprites/Blue";
        if (i) objs += ",";
        objs += R"({"name":"S)" + std::to_string(i) + R"(","position":[)" +
                std::to_string(i % 5 - 2) + "," + std::to_string(i / 5 - 3) +
                R"(,0],"components":[{"type":"SpriteRenderer","sprite":")" + s + "\"}]}";
    }
    LoadScene(objs);
    windowed = true;
    Shoot();
    ExpectColor(At(kCentre, kCentre + 20), {0, 255, 0});  // sprite 22 stands at (0, 1)
    // Every small picture lives on one atlas page: one texture, one draw call.
    EXPECT_EQ(Graphics::lastFrameStats().textureSwitches, 1);
    EXPECT_EQ(Graphics::lastFrameStats().drawCalls, 1);
}

TEST_F(RenderFixture, PicturesAreRasterisedOnlyWhenFirstDrawn) {
    // Headless runs that never draw (most tests) pay nothing for SVG rasterising.
    LoadScene(R"({"name":"S","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red"}]})");
    const SpriteRef& s = FindObject("S")->GetComponent<SpriteRenderer>()->sprite;
    ASSERT_TRUE(s);
    // Drawn, a picture is rasterised at the size shown (a raster of its own) or at load size.
    auto rasterised = [&] {
        const SpriteImage& img = *s->image;
        return img.surface || (!img.sized.empty() && img.sized.front()->surface);
    };
    EXPECT_FALSE(rasterised());
    EXPECT_EQ(s->size(), Vector2(1, 1));  // the size comes from the root element
    world->Frame(1 / 60.f);
    EXPECT_FALSE(rasterised());
    Shoot();
    EXPECT_TRUE(rasterised());
    ExpectColor(At(kCentre, kCentre), {255, 0, 0});
}

TEST_F(RenderFixture, SheetSpritesLoadInOrderByNameAndByEntryPath) {
    assets.Write("Skin/01/character_01.svg", SquareSvg("#FFFFFF", 300, 100));
    assets.Write("Skin/01/character_01.sheet.json", R"({"ppu": 100, "sprites": [
        {"name": "character_01_0", "rect": [0, 0, 100, 100]},
        {"name": "character_01_1", "rect": [100, 0, 100, 50], "pivot": [0.5, 0]},
        {"name": "character_01_2", "rect": [200, 0, 100, 100]}]})");
    auto all = Sprites::LoadAll("Skin/01/character_01");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name, "character_01_0");
    EXPECT_EQ(all[2]->name, "character_01_2");
    // Rects are from the top left in the file, from the bottom left in the sprite.
    EXPECT_EQ(all[1]->rect, Rect(100, 50, 100, 50));
    EXPECT_FLOAT_EQ(all[1]->size().y, 0.5f);
    EXPECT_EQ(Sprites::Load("Skin/01/character_01", "character_01_1"), all[1]);
    EXPECT_EQ(Sprites::Load("Skin/01/character_01#character_01_2"), all[2]);
    EXPECT_EQ(all[2]->path, "Skin/01/character_01#character_01_2");
    EXPECT_FALSE(Sprites::Load("Skin/01/character_01", "character_01_9"));
    EXPECT_TRUE(Log::Recent().empty());  // a name lookup that misses is not an error
}

// The start of a PNG declaring `w` x `h` pixels of RGBA, with no pixel data.
std::string PngHeader(uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 255);
    return b + std::string("\x08\x06\0\0\0", 5);
}

struct BadFile {
    const char* name;
    const char* file;  // written under the asset root
    std::string content;
    const char* path;          // sprite path asked for
    const char* named;         // the file the error line must name
    const char* picture = "";  // a good picture written beside it, if any
};
class BadSpriteFile : public RenderFixture, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSpriteFile, GivesOneErrorLineNamingTheFileAndNoSprite) {
    const BadFile& c = GetParam();
    if (*c.file) assets.Write(c.file, c.content);
    if (*c.picture) assets.Write(c.picture, SquareSvg("#FF0000"));
    LoadScene(std::string(R"({"name":"S","components":[{"type":"SpriteRenderer","sprite":")") +
              c.path + "\"}]}");
    auto* sr = FindObject("S")->GetComponent<SpriteRenderer>();
    EXPECT_FALSE(sr->sprite);
    EXPECT_FALSE(Sprites::Load(c.path));  // cached: no second line
    ASSERT_EQ(Log::Recent().size(), 1u) << (Log::Recent().empty() ? "" : Log::Recent()[0]);
    EXPECT_NE(Log::Recent()[0].find(c.named), std::string::npos) << Log::Recent()[0];
    for (int i = 0; i < 2; ++i) world->Frame(1 / 60.f);
    Shoot();  // still draws the rest
    ExpectColor(At(kCentre, kCentre), {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSpriteFile,
    ::testing::Values(BadFile{"NotAnSvg", "Sprites/Bad.svg", "this is not a picture", "Sprites/Bad",
                              "Sprites/Bad.svg"},
                      BadFile{"TruncatedPng", "Sprites/Bad.png", "\x89PNG\r\n\x1a\n\0\0",
                              "Sprites/Bad", "Sprites/Bad.png"},
                      BadFile{"Missing", "", "", "Sprites/Nowhere", "Sprites/Nowhere.svg"},
                      BadFile{"BrokenSheetFile", "Sprites/Sheet.sheet.json",
                              R"({"sprites": [{"name": "a"}]})", "Sprites/Sheet#a",
                              "Sprites/Sheet.sheet.json", "Sprites/Sheet.svg"},
                      // Sizes no picture can have never reach the rasteriser.
                      BadFile{"SvgAbsurdlyLarge", "Sprites/Bad.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='1e8' height='10'/>",
                              "Sprites/Bad", "Sprites/Bad.svg"},
                      BadFile{"SvgAreaTooLarge", "Sprites/Bad.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 60000 60000'/>",
                              "Sprites/Bad", "Sprites/Bad.svg"},
                      BadFile{"SvgNegativeWidth", "Sprites/Bad.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='-5' height='10'/>",
                              "Sprites/Bad", "Sprites/Bad.svg"},
                      BadFile{"SvgNanHeight", "Sprites/Bad.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='nan' "
                              "viewBox='0 0 10 10'/>",
                              "Sprites/Bad", "Sprites/Bad.svg"},
                      BadFile{"SvgNegativePercentWidth", "Sprites/Bad.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='-5%' height='10' "
                              "viewBox='0 0 10 10'/>",
                              "Sprites/Bad", "Sprites/Bad.svg"},
                      BadFile{"SvgWithoutASize", "Sprites/Bad.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg'><rect width='9' "
                              "height='9'/></svg>",
                              "Sprites/Bad", "Sprites/Bad.svg"},
                      BadFile{"PngTooLarge", "Sprites/Bad.png", PngHeader(30000, 30000),
                              "Sprites/Bad", "Sprites/Bad.png"},
                      BadFile{"BorderPastTheSprite", "Sprites/Sheet.sprite.json",
                              R"({"border": [1e9, 10, 10, 10]})", "Sprites/Sheet",
                              "Sprites/Sheet.sprite.json", "Sprites/Sheet.svg"},
                      BadFile{"NegativeBorder", "Sprites/Sheet.sprite.json",
                              R"({"border": [-1, 10, 10, 10]})", "Sprites/Sheet",
                              "Sprites/Sheet.sprite.json", "Sprites/Sheet.svg"},
                      BadFile{"MissingSheetEntry", "Sprites/Lone.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>",
                              "Sprites/Lone#nope", "Sprites/Lone#nope"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, SpriteFieldRejectsANonString) {
    assets.Write(
        "Scenes/Bad.json",
        R"({"objects":[{"name":"S","components":[{"type":"SpriteRenderer","sprite":5}]}]})");
    EXPECT_FALSE(world->LoadSceneNow("Bad"));
    ASSERT_FALSE(Log::Recent().empty());
    EXPECT_NE(Log::Recent().back().find("Scenes/Bad.json"), std::string::npos)
        << Log::Recent().back();
}
}  // namespace
