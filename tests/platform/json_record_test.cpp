// JSON for plain records: compact output in declaration order, exact float text, and
// reader errors that name the field while what came before the fault stands.
#include "platform/storage/json_record.h"

#include <gtest/gtest.h>

namespace {
enum class Kind : int32_t { A = 0, B = 1 };

struct Entry {
    std::string label;
    Vector2 at;
    static constexpr auto RecordFields() {
        return JsonRecord::Fields(JsonRecord::F("label", &Entry::label),
                                  JsonRecord::F("at", &Entry::at));
    }
};

// Fields deliberately not in alphabetical order.
struct Sample {
    int32_t zeta = 0;
    float alpha = 0;
    bool flag = false;
    Kind kind = Kind::A;
    Vector3 size{1, 1, 1};
    std::optional<Entry> maybe;
    std::vector<Entry> entries;
    std::vector<int32_t> numbers;
    uint8_t small = 0;
    static constexpr auto RecordFields() {
        using JsonRecord::F;
        return JsonRecord::Fields(F("zeta", &Sample::zeta), F("alpha", &Sample::alpha),
                                  F("flag", &Sample::flag), F("kind", &Sample::kind),
                                  F("size", &Sample::size), F("maybe", &Sample::maybe),
                                  F("entries", &Sample::entries), F("numbers", &Sample::numbers),
                                  F("small", &Sample::small));
    }
};
}  // namespace

TEST(JsonRecord, CompactInDeclarationOrder) {
    Sample s;
    s.zeta = -3;
    s.alpha = 0.1f;
    s.flag = true;
    s.kind = static_cast<Kind>(12);
    s.entries = {{"a\"b\n", {1.5f, -2}}, {"初回", {0, 0}}};
    s.numbers = {1, 2, 5};
    EXPECT_EQ(
        JsonRecord::ToJson(s),
        R"({"zeta":-3,"alpha":0.1,"flag":true,"kind":12,"size":[1,1,1],"maybe":null,)"
        R"("entries":[{"label":"a\"b\n","at":[1.5,-2]},{"label":"初回","at":[0,0]}],"numbers":[1,2,5],"small":0})");
}

TEST(JsonRecord, RoundTripKeepsEveryValue) {
    Sample s;
    s.alpha = 1.f / 3.f;
    s.size = {0.3f, 1e-7f, -4.25f};
    s.maybe = Entry{"m", {7, 8}};
    s.numbers = {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max()};
    s.small = 255;
    Sample back;
    std::string error;
    ASSERT_TRUE(JsonRecord::FromJson(JsonRecord::ToJson(s), back, &error)) << error;
    EXPECT_EQ(back.alpha, s.alpha);
    EXPECT_EQ(back.size.y, s.size.y);
    ASSERT_TRUE(back.maybe);
    EXPECT_EQ(back.maybe->at.y, 8.f);
    EXPECT_EQ(back.numbers, s.numbers);
    EXPECT_EQ(back.small, 255);
    EXPECT_EQ(JsonRecord::ToJson(back), JsonRecord::ToJson(s));
}

// Text that reads cleanly writes text that reads back to itself: a record saved, loaded and
// saved again is unchanged.
TEST(JsonRecord, WrittenTextReadsBackToItself) {
    const char* texts[] = {
        R"({"alpha":-0.0})",                    // negative zero: "-0" would read back as 0
        R"({"alpha":-2000000000001e-400000})",  // underflows to negative zero
        R"({"size":[-0.0,-1e-50,0]})",
        R"({"entries":[{"label":"","at":[-0.0,-0]}]})",
        R"({"alpha":-1e-45,"size":[1e-46,-3.4e38,0.1]})",
    };
    for (const char* text : texts) {
        Sample first, second;
        std::string error;
        ASSERT_TRUE(JsonRecord::FromJson(text, first, &error)) << text << ": " << error;
        std::string written = JsonRecord::ToJson(first);
        ASSERT_TRUE(JsonRecord::FromJson(written, second, &error)) << written << ": " << error;
        EXPECT_EQ(JsonRecord::ToJson(second), written) << text;
    }
}

TEST(JsonRecord, MissingFieldsKeepTheirValues) {
    Sample s;
    s.zeta = 9;
    ASSERT_TRUE(JsonRecord::FromJson(R"({ "alpha" : 2 })", s));
    EXPECT_EQ(s.zeta, 9);
    EXPECT_EQ(s.alpha, 2.f);
}

TEST(JsonRecord, ErrorsNameTheField) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"zeta":"1"})", "/zeta: expected an integer"},
        {R"({"zeta":1.5})", "/zeta: expected an integer"},
        {R"({"zeta":2147483648})", "/zeta: integer out of range"},
        {R"({"small":256})", "/small: integer out of range"},
        {R"({"alpha":"x"})", "/alpha: expected a number"},
        {R"({"flag":1})", "/flag: expected true or false"},
        {R"({"kind":"B"})", "/kind: expected an integer"},
        {R"({"size":[1,2]})", "/size: expected an array of 3 numbers"},
        {R"({"maybe":{"at":[1]}})", "/maybe/at: expected an array of 2 numbers"},
        {R"({"entries":[{"label":"ok"},{"label":3}]})", "/entries/1/label: expected a string"},
        {R"({"numbers":{}})", "/numbers: expected an array"},
        {R"({"zeta":1,"typo":2})", "/typo: unknown field"},
        {R"([1,2])", "/: expected an object"},
        // Finite in the text but beyond a float.
        {R"({"alpha":1e39})", "/alpha: number out of range"},
        {R"({"size":[1,-3.5e38,1]})", "/size: number out of range"},
        {R"({"maybe":{"at":[0,1e300]}})", "/maybe/at: number out of range"},
    };
    for (auto& c : cases) {
        Sample s;
        std::string error;
        EXPECT_FALSE(JsonRecord::FromJson(c.text, s, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Numbers no double can hold and documents too deep to walk are broken text, never thrown.
TEST(JsonRecord, OverflowingNumbersAndDeepNestingAreErrors) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {R"({"alpha":1e400})", "number overflow"},
        {R"({"numbers":[1,-1e400]})", "number overflow"},
        {R"({"zeta":1e400})", "number overflow"},
        {std::string(R"({"entries":)").append(200, '[').append(200, ']').append("}"),
         "nested deeper than 100"},
        {std::string(100000, '{'), "nested deeper than 100"},
    };
    for (auto& c : cases) {
        Sample s;
        std::string error;
        EXPECT_FALSE(JsonRecord::FromJson(c.text, s, &error)) << c.text.substr(0, 60);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(JsonRecord, BrokenTextSaysWhere) {
    Sample s;
    std::string error;
    EXPECT_FALSE(JsonRecord::FromJson(R"({"zeta":)", s, &error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    EXPECT_FALSE(JsonRecord::FromJson("", s, &error));
}

TEST(JsonRecord, WhatCameBeforeTheFaultStands) {
    Sample s;
    std::string error;
    EXPECT_FALSE(JsonRecord::FromJson(
        R"({"zeta":4,"entries":[{"label":"first"},{"label":"second","at":"bad"},{"label":"third"}],"numbers":[1]})",
        s, &error));
    EXPECT_EQ(error, "/entries/1/at: expected an array of 2 numbers");
    EXPECT_EQ(s.zeta, 4);
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].label, "first");
    EXPECT_TRUE(s.numbers.empty());  // declared after the fault: not read
}
