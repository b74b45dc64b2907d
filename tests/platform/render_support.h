// Shared set-up for the rendering tests: a temporary asset root with the bundled fonts, a
// world, an offscreen display and pixel reads through real PNG screenshots.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"
#include "support/temp_assets.h"

struct Rgb {
    int r, g, b;
};

inline std::string SquareSvg(const char* fill, int w = 100, int h = 100) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
           std::to_string(h) + "' viewBox='0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "'><rect x='0' y='0' width='" + std::to_string(w) + "' height='" + std::to_string(h) +
           "' fill='" + fill + "'/></svg>";
}

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Sprites::ClearCache();
        for (const char* f : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "VLPGothic-Kana.ttf"}) {
            std::filesystem::create_directories(std::filesystem::path(assets.root()) / "Fonts");
            std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/Fonts/" + f,
                                       std::filesystem::path(assets.root()) / "Fonts" / f);
        }
        assets.Write("Sprites/Red.svg", SquareSvg("#FF0000"));
        assets.Write("Sprites/Green.svg", SquareSvg("#00FF00"));
        assets.Write("Sprites/Blue.svg", SquareSvg("#0000FF"));
        world = std::make_unique<World>(assets.root());
    }
    void TearDown() override {
        world.reset();
        Display::Shutdown();
        Sprites::ClearCache();
    }

    // A scene with a main camera at (0, 0, -10) seeing `ortho` units up and down, a black
    // background, and `objects` (JSON object texts) after it.
    void LoadScene(const std::string& objects, float ortho = 5) {
        assets.Write(
            "Scenes/T.json",
            R"({"objects":[{"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":)" +
                std::to_string(ortho) + R"(,"backgroundColor":"#000000"}]})" +
                (objects.empty() ? "" : "," + objects) + "]}");
        ASSERT_TRUE(world->LoadSceneNow("T"))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
    }

    // Draws the current state and reads it back from a real PNG.
    void Shoot() {
        if (!Display::IsOpen()) {
            // Windowed runs on SDL's dummy video driver: the renderer path with its atlas
            // (left to itself the display would take the rasteriser there: no GPU).
            Display::SetDrawing(windowed ? Display::Drawing::Gpu : Display::Drawing::Auto);
            bool opened = Display::Init(!windowed, 200, 200);
            Display::SetDrawing(Display::Drawing::Auto);
            ASSERT_TRUE(opened);
        }
        std::string file = tmp / "shot.png";
        ASSERT_TRUE(Display::SaveScreenshot(file));
        if (shot) SDL_FreeSurface(shot);
        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_NE(raw, nullptr);
        shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(raw);
    }
    // Pixel at (x, y) counted from the bottom left, like screen positions.
    Rgb At(int x, int y) const {
        const auto* p =
            static_cast<const uint8_t*>(shot->pixels) + (shot->h - 1 - y) * shot->pitch + x * 3;
        return {p[0], p[1], p[2]};
    }
    ~RenderFixture() override {
        if (shot) SDL_FreeSurface(shot);
    }

    TempAssets assets;
    TempDir tmp;
    std::unique_ptr<World> world;
    SDL_Surface* shot = nullptr;
    bool windowed = false;
};

#define ExpectColor(got, ...) ExpectColorAt(__LINE__, got, __VA_ARGS__)
inline void ExpectColorAt(int line, Rgb got, Rgb want, int tolerance = 6) {
    bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
              std::abs(got.b - want.b) <= tolerance;
    EXPECT_TRUE(ok) << "line " << line << ": got (" << got.r << ", " << got.g << ", " << got.b
                    << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
}
