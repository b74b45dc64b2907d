// General facilities: seeded random draws and their ranges, number formats, regex
// replacement, decimal parsing, truncation and calendar dates.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <set>

#include "platform/core/culture.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/number_parse.h"
#include "platform/core/random.h"
#include "platform/core/regex_replace.h"

TEST(RandomDraws, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 20; ++i)
            v.push_back(Random::Range(-10.f, 10.f) + static_cast<float>(Random::Range(0, 100)));
        return v;
    };
    Random::SetSeed(42);
    auto a = draw();
    Random::SetSeed(42);
    auto b = draw();
    Random::SetSeed(43);
    auto c = draw();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(RandomDraws, IntegerRangeExcludesTheUpperEnd) {
    Random::SetSeed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(-4, 4));
    EXPECT_EQ(seen, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The whole int range does not overflow.
    int big = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(big, std::numeric_limits<int>::max());
}

TEST(RandomDraws, FloatRangeStaysWithinBothEnds) {
    Random::SetSeed(9);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float f = Random::Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_LT(lo, 0.51f);
    EXPECT_GT(hi, 1.49f);
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
    float v = Random::Value();
    EXPECT_GE(v, 0.f);
    EXPECT_LE(v, 1.f);
}

TEST(NumberFormats, ZeroPadded) {
    struct Case {
        int64_t value;
        int digits;
        const char* text;
    } cases[] = {
        {1, 3, "001"},       {45, 3, "045"},
        {999, 3, "999"},     {1000, 3, "1000"},
        {0, 3, "000"},       {-5, 3, "-005"},
        {1, 2, "01"},        {12, 2, "12"},
        {123, 2, "123"},     {12, 4, "0012"},
        {12345, 4, "12345"}, {std::numeric_limits<int64_t>::min(), 3, "-9223372036854775808"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Format::ZeroPadded(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

TEST(NumberFormats, GeneralFormatOfAFloat) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {1.4f, "1.4"},
        {0.3f, "0.3"},
        {0.f, "0"},
        {-0.f, "-0"},
        {100.f, "100"},
        {-2.5f, "-2.5"},
        {1234567.f, "1234567"},
        {12345678.f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.f / 3.f, "0.3333333"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    Culture::SetCurrent("");
    for (auto& c : cases) EXPECT_EQ(Format::General(c.value), c.text) << c.value;
}

TEST(FormatGeneral, FollowsTheCulturesDecimalSeparator) {
    struct Case {
        const char* culture;
        float value;
        const char* text;
    } cases[] = {
        {"en-US", 1.4f, "1.4"},
        {"de-DE", 1.4f, "1,4"},
        {"fr-FR", -0.1f, "-0,1"},
        {"ja-JP", 2.5f, "2.5"},
        {"pt-BR", 12345678.f, "1,234568E+07"},
        {"de-DE", 3.f, "3"},
    };
    for (auto& c : cases) {
        Culture::SetCurrent(c.culture);
        EXPECT_EQ(Format::General(c.value), c.text) << c.culture;
    }
    Culture::SetCurrent("");
}

TEST(RegexReplace, RemovesNonDigitsAndReportsBadPatterns) {
    EXPECT_EQ(Strings::RegexReplace("Rock_3", "[^0-9]", ""), "3");
    EXPECT_EQ(Strings::RegexReplace("boundWall_12(Clone)", "[^0-9]", ""), "12");
    EXPECT_EQ(Strings::RegexReplace("a1b2c3", "([a-z])", "<$1>"), "<a>1<b>2<c>3");
    EXPECT_EQ(Strings::RegexReplace("wallL", "[^0-9]", ""), "");
    Log::SetDestination("");
    Log::ClearRecent();
    EXPECT_EQ(Strings::RegexReplace("keep me", "[unclosed", ""), "keep me");
    EXPECT_TRUE(Log::Contains("[unclosed"));
}

TEST(DecimalParsing, IntegersAndNumbers) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } ints[] = {
        {"01", 1},
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"3.5", std::nullopt},
        {"-", std::nullopt},
    };
    for (auto& c : ints) EXPECT_EQ(Strings::ParseInt32(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(Strings::ParseInt64("1766449676"), 1766449676);
    EXPECT_EQ(Strings::ParseInt64("-1"), -1);
    EXPECT_EQ(Strings::ParseDouble("1.5"), 1.5);
    EXPECT_EQ(Strings::ParseDouble("-2"), -2.0);
    EXPECT_EQ(Strings::ParseDouble("3e2"), 300.0);
    EXPECT_EQ(Strings::ParseDouble("1,5"), std::nullopt);
    EXPECT_EQ(Strings::ParseDouble("x"), std::nullopt);
}

TEST(Truncation, FloatsUsedAsIntegersTruncateTowardZero) {
    struct Case {
        float value;
        int32_t expected;
    } cases[] = {{2.9f, 2},
                 {-1.0f, -1},
                 {-0.5f, 0},
                 {-2.9f, -2},
                 {0.f, 0},
                 {NAN, 0},
                 {1e10f, std::numeric_limits<int32_t>::max()},
                 {-1e10f, std::numeric_limits<int32_t>::min()}};
    for (auto& c : cases) EXPECT_EQ(Numbers::TruncateToInt(c.value), c.expected) << c.value;
}

TEST(DateTimes, CalendarFieldsRoundTripOnBothSidesOfTheEpoch) {
    struct Case {
        int y, mo, d, h, mi, s, us;
        int64_t micros;
    } cases[] = {
        {1970, 1, 1, 0, 0, 59, 900000, 59900000},
        {1969, 12, 31, 23, 59, 59, 500000, -500000},
        {2000, 1, 1, 0, 0, 0, 0, 946684800LL * 1000000},
        {2024, 2, 29, 12, 30, 15, 0, 1709209815LL * 1000000},
        {1900, 3, 1, 0, 0, 0, 0, -2203891200LL * 1000000},
    };
    for (auto& c : cases) {
        DateTime t = DateTime::Of(c.y, c.mo, c.d, c.h, c.mi, c.s, c.us);
        EXPECT_EQ(t.microseconds, c.micros) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(std::vector<int>({t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second(),
                                    t.Microsecond()}),
                  std::vector<int>({c.y, c.mo, c.d, c.h, c.mi, c.s, c.us}));
    }
    EXPECT_EQ(DateTime::Of(2025, 13, 1), DateTime::Of(2026, 1, 1));
    EXPECT_EQ(DateTime::Of(2026, 12, 23, 0, 27, 56).ToString(), "2026-12-23 00:27:56");
}

TEST(DateTimes, NowIsTheLocalWallClock) {
    std::time_t before = std::time(nullptr);
    DateTime now = DateTime::Now();
    std::tm local{};
    localtime_r(&before, &local);
    DateTime expected = DateTime::Of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_GE(now.microseconds, expected.microseconds);
    EXPECT_LT(now.microseconds, expected.microseconds + 2000000);
}
