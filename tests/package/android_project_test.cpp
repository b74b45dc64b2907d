// The Android project under android/ cannot be built here (no SDK); what the native side
// relies on is checked instead: the activity the manifest starts is the class and field the
// bridge looks up by name, it stays in portrait, and the launcher icons are in place.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/device/android_bridge.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {
const fs::path kAndroid = fs::path(SUNRISE_SOURCE_DIR) / "android";

TEST(AndroidProject, ManifestStartsTheActivityTheBridgeLooksUp) {
    std::string manifest = ReadFile((kAndroid / "app/src/main/AndroidManifest.xml").string());
    ASSERT_FALSE(manifest.empty());
    std::string dotted = std::regex_replace(AndroidBridge::kPlayerClass, std::regex("/"), ".");
    std::smatch activity;
    ASSERT_TRUE(std::regex_search(manifest, activity, std::regex(R"(<activity\b[^>]*>)")));
    const std::string tag = activity.str();
    EXPECT_NE(tag.find("android:name=\"" + dotted + "\""), std::string::npos) << tag;
    EXPECT_NE(tag.find("android:screenOrientation=\"portrait\""), std::string::npos) << tag;
    EXPECT_NE(manifest.find("android.intent.category.LAUNCHER"), std::string::npos);
    // Device::Vibrate reaches the vibrator service through the bridge.
    EXPECT_NE(manifest.find("android.permission.VIBRATE"), std::string::npos);

    // The class is our own subclass of SDL's activity, in the package its name gives, and
    // holds the running activity in the static field the bridge reads.
    const std::string cls = AndroidBridge::kPlayerClass;
    const fs::path java = kAndroid / "app/src/main/java" / (cls + ".java");
    std::string source = ReadFile(java.string());
    ASSERT_FALSE(source.empty()) << java;
    const std::string package =
        std::regex_replace(cls.substr(0, cls.rfind('/')), std::regex("/"), ".");
    const std::string name = cls.substr(cls.rfind('/') + 1);
    EXPECT_NE(source.find("package " + package + ";"), std::string::npos);
    EXPECT_NE(source.find("public class " + name + " extends SDLActivity"), std::string::npos);
    EXPECT_NE(source.find("public static Activity " +
                          std::string(AndroidBridge::kCurrentActivityField) + ";"),
              std::string::npos);
}

TEST(AndroidProject, LauncherIconsHaveTheSizeOfTheirDensity) {
    const struct {
        const char* density;
        int px;
    } cases[] = {{"mdpi", 48}, {"hdpi", 72}, {"xhdpi", 96}, {"xxhdpi", 144}, {"xxxhdpi", 192}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.density);
        fs::path png = kAndroid / "app/src/main/res" / (std::string("mipmap-") + c.density) /
                       "ic_launcher.png";
        SDL_Surface* s = IMG_Load(png.string().c_str());
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, c.px);
        EXPECT_EQ(s->h, c.px);
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(s->format->format));
        SDL_FreeSurface(s);
    }
}
}  // namespace
