/*
 * Fixes how loosely typed JSON values become integers and text, and how JSON is written to and
 * read from its wire form. Tables of inputs go through parsed() and then through asIntModestyle or
 * asStringModeStyle. The remaining tests cover the member helpers, the exact bytes of
 * writeWireJson and the inputs that parseJsonText must refuse.
 */
#include "data/JsonModeStyle.h"

#include <gtest/gtest.h>

#include <climits>
#include <json/value.h>

namespace {

// Uses EXPECT and not ASSERT because a fatal gtest check cannot be used in a function that returns
// a value. After a failed parse the caller gets a null value and goes on.
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(parseJsonText(text, value)) << text;
    return value;
}

struct IntCase {
    const char* json; // the value of member "v"
    int expected;
};

TEST(JsonModeStyle, IntegerReadingOfEveryKind)
{
    // Fractions are cut toward zero, so 8000.9 gives 8000 and -3.7 gives -3. Text is read up to
    // the first character that is no longer part of a number, after leading blanks: "12abc" gives
    // 12. Booleans, arrays and objects read as 0, even true.
    const IntCase cases[] = {
        {"null", 0},
        {"8", 8},
        {"\"8\"", 8},
        {"-42", -42},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483646", 2147483646},
        // The reader makes unsigned values of everything above 2147483647: clamped, never wrapped.
        {"2147483648", INT_MAX},
        {"4294967297", INT_MAX},
        {"18446744073709551615", INT_MAX},
        // Signed values below the 32-bit range are clamped as well.
        {"-4294967295", INT_MIN},
        {"8000.9", 8000},
        {"-3.7", -3},
        {"1e300", INT_MAX},
        {"-1e300", INT_MIN},
        {"\"12abc\"", 12},
        {"\"  -7x\"", -7},
        {"\"+5\"", 5},
        {"\"abc\"", 0},
        {"\"\"", 0},
        {"\"99999999999\"", INT_MAX},
        {"\"-99999999999\"", INT_MIN},
        {"true", 0},
        {"false", 0},
        {"[1,2]", 0},
        {"{\"a\":1}", 0},
    };
    for (const IntCase& c : cases) {
        const Json::Value root = parsed(std::string("{\"v\":") + c.json + "}");
        EXPECT_EQ(asIntModestyle(root["v"]), c.expected) << c.json;
    }
}

TEST(JsonModeStyle, MissingMemberReadsAsZeroAndEmptyText)
{
    const Json::Value root = parsed("{\"a\":1}");
    EXPECT_EQ(asIntModestyle(memberOf(root, "text")), 0);
    EXPECT_EQ(asStringModeStyle(memberOf(root, "text")), "");
}

struct TextCase {
    const char* json;
    const char* expected;
};

TEST(JsonModeStyle, TextReadingOfEveryKind)
{
    // Real numbers are written with up to 16 significant digits. Trailing zeros are cut down to
    // one: 1.5 gives "1.50", -2.25 gives "-2.250" and 2.0 stays "2.0". With an exponent at the end
    // nothing is cut. Integers keep their plain form, also beyond 32 bits, while arrays and
    // objects give empty text.
    const TextCase cases[] = {
        {"null", ""},
        {"42", "42"},
        {"-42", "-42"},
        {"4294967296", "4294967296"},
        {"42.0", "42.0"},
        {"1.5", "1.50"},
        {"2.0", "2.0"},
        {"0.1", "0.10"},
        {"10.0", "10.0"},
        {"-2.25", "-2.250"},
        {"1e300", "1.000000000000000e+300"},
        {"0.1234567890123456789", "0.1234567890123457"},
        {"\"abc\"", "abc"},
        {"\"\"", ""},
        {"\"\\u65e0\\u654c\"", "无敌"},
        {"true", "true"},
        {"false", "false"},
        {"[1]", ""},
        {"{\"a\":\"b\"}", ""},
    };
    for (const TextCase& c : cases) {
        const Json::Value root = parsed(std::string("{\"v\":") + c.json + "}");
        EXPECT_EQ(asStringModeStyle(root["v"]), c.expected) << c.json;
    }
}

TEST(JsonModeStyle, NumbersAndStringsReadAlike)
{
    EXPECT_EQ(asIntModestyle(parsed("{\"msgid\":\"8\"}")["msgid"]), 8);
    EXPECT_EQ(asIntModestyle(parsed("{\"msgid\":8}")["msgid"]), 8);
    // A JSON true is not 1 here, so code that tests such a field for nonzero will not see it.
    EXPECT_EQ(asIntModestyle(parsed("{\"result\":true}")["result"]), 0);
}

TEST(JsonModeStyle, SignedValuesBuiltInCodeAreClampedToo)
{
    // Parsed text yields large positive numbers as unsigned values, so the upper clamp for signed
    // ones can only be reached by building the value in code.
    EXPECT_EQ(asIntModestyle(Json::Value(Json::Int64(5000000000LL))), INT_MAX);
    EXPECT_EQ(asIntModestyle(Json::Value(Json::Int64(-5000000000LL))), INT_MIN);
    EXPECT_EQ(asIntModestyle(Json::Value(Json::UInt(7))), 7);
    EXPECT_EQ(asStringModeStyle(Json::Value(Json::UInt(7))), "7");
}

TEST(JsonModeStyle, WireFormIsCompactSortedWithFinalLineFeed)
{
    Json::Value body(Json::objectValue);
    body["userid"] = "u1";
    body["msgid"] = 1;
    body["b"] = Json::Value(Json::arrayValue);
    body["b"].append(1);
    body["b"].append("x y");
    body["Zeta"] = true;
    body["a"] = 1.5;
    body["ab"] = Json::Value(Json::objectValue);
    body["ab"]["z"] = Json::Value();
    body["ab"]["y"] = -3;
    body["名"] = "无敌金刚";
    body["\x7f"] = 0;
    // Upper case sorts before lower case, a prefix before its extensions, bytes above 0x7F last.
    EXPECT_EQ(writeWireJson(body),
              "{\"Zeta\":true,\"a\":1.5,\"ab\":{\"y\":-3,\"z\":null},\"b\":[1,\"x y\"],\"msgid\":1,"
              "\"userid\":\"u1\",\"\x7f\":0,\"名\":\"无敌金刚\"}\n");
}

TEST(JsonModeStyle, WireFormOfScalarsAndEscapes)
{
    EXPECT_EQ(writeWireJson(Json::Value(Json::objectValue)), "{}\n");
    EXPECT_EQ(writeWireJson(Json::Value(Json::arrayValue)), "[]\n");
    Json::Value text(Json::objectValue);
    text["t"] = "a\"b\\c\nd\te";
    // The line feed inside the text is escaped, so the only raw one is the last character.
    EXPECT_EQ(writeWireJson(text), "{\"t\":\"a\\\"b\\\\c\\nd\\te\"}\n");
}

TEST(JsonModeStyle, ParseRefusesBadTextWithoutThrowing)
{
    // Anything left after the first complete value is an error as well, as in "{\"a\":1}x" and "{}
    // {}".
    const char* bad[] = {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}x", "{} {}", "\xff\xfe"};
    for (const char* text : bad) {
        // Starts with 42 to show that a failed parse resets the value to null and leaves no old
        // content behind.
        Json::Value value(42);
        std::string error;
        EXPECT_FALSE(parseJsonText(text, value, &error)) << text;
        EXPECT_TRUE(value.isNull()) << text;
    }
}

TEST(JsonModeStyle, ParseSkipsByteOrderMark)
{
    Json::Value value;
    ASSERT_TRUE(parseJsonText("\xEF\xBB\xBF{\"a\":1}", value));
    EXPECT_EQ(asIntModestyle(value["a"]), 1);
}

TEST(JsonModeStyle, WireFormParsesBackToTheSameValue)
{
    // The last number is the largest unsigned 64-bit value; it would not survive a detour through
    // a double.
    const Json::Value original = parsed(R"({"a":[1,2.5,"三",true,null],"b":{"c":-7,"d":18446744073709551615}})");
    Json::Value back;
    ASSERT_TRUE(parseJsonText(writeWireJson(original), back)); // the final line feed is no extra text
    EXPECT_EQ(back, original);
}

TEST(JsonModeStyle, MemberOfNonObjectsIsNull)
{
    // Json::Value's own operator[] with a text key raises an error on arrays, numbers and strings,
    // so memberOf has to check the kind first.
    EXPECT_TRUE(memberOf(parsed("[1,2]"), "a").isNull());
    EXPECT_TRUE(memberOf(Json::Value(3), "a").isNull());
    EXPECT_TRUE(memberOf(Json::Value("s"), "a").isNull());
    EXPECT_EQ(asIntModestyle(memberOf(parsed("{\"a\":4}"), "a")), 4);
}

TEST(JsonModeStyle, HasMemberOnlyForObjectsHoldingTheKey)
{
    // A member holding null counts as present. That is the difference from memberOf, whose null
    // result cannot tell it from an absent one.
    const std::pair<const char*, bool> cases[] = {
        {"{\"a\":4}", true}, {"{\"a\":null}", true}, {"{\"b\":4}", false}, {"{}", false},
        {"[1,2]", false},      {"3", false},           {"\"a\"", false},     {"null", false},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(hasMember(parsed(json), "a"), expected) << json;
}

} // namespace
