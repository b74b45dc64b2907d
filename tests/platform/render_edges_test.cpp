// Edges of drawn sprites: a rotated sprite's edges are smoothed (no stair steps), an
// axis-aligned one stays crisp, through both the offscreen rasteriser and the renderer.
#include "render_support.h"

namespace {
constexpr int kCentre = 100;

struct EdgeCase {
    const char* name;
    bool windowed;
    float degrees;
    bool smooth;  // else crisp: every pixel is the sprite's colour or the background
};

class Edges : public RenderFixture, public ::testing::WithParamInterface<EdgeCase> {};

// Along each row through the middle of a white square on black, the pixels where black
// turns to white: a stepped edge jumps from 0 to 255, a smoothed one passes through greys.
TEST_P(Edges, RotatedEdgesAreSmoothedAxisAlignedOnesStayCrisp) {
    const EdgeCase& c = GetParam();
    windowed = c.windowed;
    assets.Write("Sprites/White.svg", SquareSvg("#FFFFFF"));
    LoadScene(
        R"({"name":"Square","rotation":[0,0,)" + std::to_string(c.degrees) +
        R"(],"components":[{"type":"SpriteRenderer","sprite":"Sprites/White","size":[4,4]}]})");
    Shoot();
    int rows = 0, greyRows = 0;
    for (int y = kCentre - 20; y <= kCentre + 20; ++y) {
        ++rows;
        for (int x = 0; x < kCentre; ++x) {
            int level = At(x, y).r;
            if (level > 40 && level < 215) {
                ++greyRows;
                break;
            }
            if (level >= 215) break;  // reached the inside without a grey step
        }
    }
    if (c.smooth)
        EXPECT_GE(greyRows * 3, rows * 2) << greyRows << " of " << rows << " rows";
    else
        EXPECT_EQ(greyRows, 0);
}

INSTANTIATE_TEST_SUITE_P(, Edges,
                         ::testing::Values(EdgeCase{"OffscreenRotated", false, 30, true},
                                           EdgeCase{"OffscreenUpright", false, 0, false},
                                           EdgeCase{"WindowRotated", true, 30, true},
                                           EdgeCase{"WindowUpright", true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
