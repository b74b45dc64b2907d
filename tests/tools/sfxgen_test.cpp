// The sound generator and the clips it made: regenerating gives the committed bytes, and
// every clip is a well-formed 16-bit mono WAV that stays under the peak ceiling, starts and
// ends without a click, and (for the loops) joins its end to its start seamlessly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {

const std::string kSounds = std::string(SUNRISE_ASSET_DIR) + "/Sounds";

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads the plain 44-byte-header PCM layout the generator writes; fails the test otherwise.
Wav Parse(const std::vector<uint8_t>& b) {
    Wav w;
    EXPECT_GE(b.size(), 44u);
    if (b.size() < 44) return w;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(U16(b, 20), 1);  // PCM
    w.channels = U16(b, 22);
    w.rate = static_cast<int>(U32(b, 24));
    w.bits = U16(b, 34);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    uint32_t n = U32(b, 40);
    EXPECT_EQ(n + 44, b.size());
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(static_cast<int16_t>(U16(b, i)));
    return w;
}

// The effect catalogue of the sound-effect player and the wind track of the music player.
const std::vector<std::string> kClips = {
    "fall",       "button",   "collide",  "bounce1", "clear",     "fail",        "candle",
    "bounceHalf", "noBounce", "windmill", "spring",  "cannonSet", "cannonShoot", "windBGM"};
const std::set<std::string> kLoops = {"windmill", "windBGM"};

TEST(SoundGenerator, RegeneratesTheCommittedClipsByteForByte) {
    TempDir out;
    std::string cmd = ProgramCommand("sfxgen") + " \"" + out.path() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::set<std::string> made, committed;
    for (auto& e : fs::directory_iterator(out.path())) made.insert(e.path().filename().string());
    for (auto& e : fs::directory_iterator(kSounds))
        if (e.path().extension() == ".wav") committed.insert(e.path().filename().string());
    EXPECT_EQ(made, committed);
    for (const std::string& name : made) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadBytes(out / name) == ReadBytes(kSounds + "/" + name))
            << "regenerate with: sfxgen assets/Sounds";
    }
}

TEST(SoundGenerator, EveryClipIsCleanAndUnderThePeakCeiling) {
    const int ceiling = static_cast<int>(32767 * 0.891);  // -1 dBFS
    for (const std::string& name : kClips) {
        SCOPED_TRACE(name);
        Wav w = Parse(ReadBytes(kSounds + "/" + name + ".wav"));
        ASSERT_FALSE(w.samples.empty());
        EXPECT_EQ(w.rate, 22050);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        int peak = 0;
        std::vector<int> steps;
        for (size_t i = 0; i < w.samples.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(w.samples[i])));
            if (i) steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
        }
        std::sort(steps.begin(), steps.end());
        EXPECT_LT(peak, ceiling);
        EXPECT_GT(peak, ceiling / 4) << "far too quiet";
        if (kLoops.count(name)) {
            // The jump from the last sample back to the first is an ordinary step of the
            // loop (within its 99.9th percentile): no click at the seam.
            EXPECT_LE(std::abs(w.samples.front() - w.samples.back()),
                      steps[steps.size() * 999 / 1000]);
        } else {
            EXPECT_LT(std::abs(w.samples.front()), 330);  // within 1 % of full scale
            EXPECT_LT(std::abs(w.samples.back()), 330);
        }
    }
}

}  // namespace
