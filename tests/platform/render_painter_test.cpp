// Offscreen frames start from their last layer that hides the whole target: the pictures
// are the same (within 1 per channel) as drawing every layer, whether or not a layer
// qualifies as hiding the rest.
#include <cstring>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/detail/render_backend.h"
#include "render_support.h"

namespace {
struct CoverCase {
    const char* name;
    std::string cover;  // the middle layer's SpriteRenderer object (sorting order 1)
    bool hidesUnder;    // the bottom layer cannot be seen in the picture
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class HiddenLayers : public RenderFixture, public ::testing::WithParamInterface<CoverCase> {
  protected:
    std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> out;
        for (int y = 0; y < shot->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch;
            out.insert(out.end(), row, row + shot->w * 3);
        }
        return out;
    }
};

TEST_P(HiddenLayers, PictureMatchesDrawingEveryLayer) {
    assets.Write("Sprites/Glass.svg", SquareSvg("#FF0000' fill-opacity='0.5"));
    LoadScene(
        R"({"name":"Under","position":[-2,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Green","size":[3,3]}]},)" +
        GetParam().cover +
        R"(,{"name":"Over","position":[2,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Blue","sortingOrder":2,"size":[2,2],"color":[1,1,1,0.7]}]},
                 {"name":"Label","position":[0,-3,0],"components":[{"type":"TextMesh","text":"Dawn","characterSize":0.1,"fontSize":60,"color":"#FFFF00"}]})");
    Shoot();  // opens the display
    RenderBackend::SetHiddenLayerSkip(false);
    RenderBackend::DrawFrame();
    Shoot();
    std::vector<uint8_t> every = Pixels();
    RenderBackend::SetHiddenLayerSkip(true);
    RenderBackend::DrawFrame();
    Shoot();
    std::vector<uint8_t> skipped = Pixels();
    ASSERT_EQ(every.size(), skipped.size());
    int worst = 0;
    for (size_t i = 0; i < every.size(); ++i)
        worst = std::max(worst, std::abs(int(every[i]) - int(skipped[i])));
    EXPECT_LE(worst, 1);
    // The middle of the bottom layer (world (-2, 0)): green only where nothing hides it.
    Rgb under = At(60, 100);
    EXPECT_EQ(under.g > 100, !GetParam().hidesUnder) << under.r << " " << under.g << " " << under.b;
    // The top layer is drawn over everything in either case.
    EXPECT_GT(At(140, 100).b, 150);
}

// The bottom layer of the next frame comes from the last one's pixels only while it is
// the same picture placed the same way: a camera pan or a new tint draws it anew.
TEST_F(RenderFixture, CoveringLayerIsRedrawnWhenItsPlacementOrTintChanges) {
    assets.Write("Sprites/Split.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                 "<rect width='50' height='100' fill='#00FF00'/>"
                 "<rect x='50' width='50' height='100' fill='#FF0000'/></svg>");
    LoadScene(
        R"({"name":"Back","components":[{"type":"SpriteRenderer","sprite":"Sprites/Split","size":[14,14]}]})");
    Shoot();
    ExpectColor(At(90, 100), {0, 255, 0});  // the split at the centre
    ExpectColor(At(110, 100), {255, 0, 0});
    Camera::main()->transform().SetPosition({-1, 0, -10});
    RenderBackend::DrawFrame();
    Shoot();
    ExpectColor(At(110, 100), {0, 255, 0});  // the split moved one unit right with the pan
    ExpectColor(At(130, 100), {255, 0, 0});
    FindObject("Back")->GetComponent<SpriteRenderer>()->color = {0.5f, 0.5f, 0.5f, 1};
    RenderBackend::DrawFrame();
    Shoot();
    ExpectColor(At(130, 100), {128, 0, 0}, 8);
}

// The still steps at the start of a frame are kept and copied into the next frames: while a
// sprite above them moves, and after one of them moves too, every frame is the picture that
// drawing each layer gives.
TEST_F(RenderFixture, KeptStillLayersMatchDrawingEveryLayerWhileOthersMove) {
    LoadScene(
        R"({"name":"Back","components":[{"type":"SpriteRenderer","sprite":"Sprites/Blue","size":[12,12]}]},
           {"name":"Still","position":[-2,1,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Green","sortingOrder":1,"size":[3,3]}]},
           {"name":"Mover","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":2,"size":[2,2],"color":[1,1,1,0.6]}]},
           {"name":"Top","position":[2,-2,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Green","sortingOrder":3,"color":[1,1,1,0.5]}]})");
    Shoot();  // opens the display
    auto pixels = [&] {
        std::vector<uint8_t> out;
        for (int y = 0; y < shot->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch;
            out.insert(out.end(), row, row + shot->w * 3);
        }
        return out;
    };
    for (int step = 0; step < 6; ++step) {
        FindObject("Mover")->transform().SetPosition({-3.f + 1.3f * float(step), 0.3f * step, 0});
        if (step == 3) FindObject("Still")->transform().SetPosition({-1.5f, 2, 0});
        if (step == 5) FindObject("Top")->GetComponent<SpriteRenderer>()->color = {1, 1, 1, 1};
        // Two frames: the first keeps the still part, the second copies it.
        RenderBackend::DrawFrame();
        RenderBackend::DrawFrame();
        Shoot();
        std::vector<uint8_t> kept = pixels();
        RenderBackend::SetHiddenLayerSkip(false);
        RenderBackend::DrawFrame();
        Shoot();
        std::vector<uint8_t> every = pixels();
        RenderBackend::SetHiddenLayerSkip(true);
        ASSERT_EQ(kept.size(), every.size());
        int worst = 0;
        for (size_t i = 0; i < every.size(); ++i)
            worst = std::max(worst, std::abs(int(every[i]) - int(kept[i])));
        EXPECT_LE(worst, 1) << "step " << step;
    }
    // The last picture shows what moved: the still sprite at its new place.
    RenderBackend::DrawFrame();
    Shoot();
    ExpectColor(At(100 - 30, 100 + 40 + 25), {0, 255, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Covers, HiddenLayers,
    ::testing::Values(
        CoverCase{
            "OpaqueAndLargerThanTheScreen",
            R"({"name":"Cover","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"size":[10.4,10.4]}]})",
            true},
        CoverCase{
            "TurnedAndStillCovering",
            R"({"name":"Cover","rotation":[0,0,30],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"size":[15,15]}]})",
            true},
        CoverCase{
            "TintedOpaque",
            R"({"name":"Cover","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"size":[12,12],"color":[0.5,0.5,1,1]}]})",
            true},
        CoverCase{
            "FadedByItsColour",
            R"({"name":"Cover","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"size":[12,12],"color":[1,1,1,0.5]}]})",
            false},
        CoverCase{
            "TranslucentPicture",
            R"({"name":"Cover","components":[{"type":"SpriteRenderer","sprite":"Sprites/Glass","sortingOrder":1,"size":[12,12]}]})",
            false},
        CoverCase{
            "OnePixelShortOfTheEdge",
            R"({"name":"Cover","position":[0.05,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"size":[10,10]}]})",
            true},
        CoverCase{
            "SmallerThanTheScreen",
            R"({"name":"Cover","position":[3,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","sortingOrder":1,"size":[4,4]}]})",
            false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
