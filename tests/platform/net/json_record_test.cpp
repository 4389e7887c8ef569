// Reading JSON records: present fields are read, absent ones keep their defaults, wrong types and
// malformed text are errors that leave the value alone and never throw.
#include "platform/net/json_record.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Parses text that the caller knows is valid JSON. A function returning a value cannot use
// ASSERT_TRUE, so a failed parse is recorded with its message and the test carries on with
// whatever j then holds.
nlohmann::json Record(const std::string& text) {
  nlohmann::json j;
  std::string error;
  EXPECT_TRUE(JsonRecord::Parse(text, j, error)) << error;
  return j;
}

// Empty text counts as malformed here too, beside unclosed brackets, a missing value, single
// quotes and a literal cut short.
TEST(JsonRecord, ParseReportsMalformedText) {
  for (const char* bad : {"", "{", "{\"a\": }", "[1, 2", "{'single': 1}", "nul"}) {
    nlohmann::json j = 42;
    std::string error;
    EXPECT_FALSE(JsonRecord::Parse(bad, j, error)) << bad;
    EXPECT_NE(error, "") << bad;
  }
}

TEST(JsonRecord, PresentFieldsAreReadAbsentOnesKeepDefaults) {
  // "whole" is written 3.0, which the library stores as a floating-point number, so reading it
  // into an int shows that a number without a fraction is accepted. Its counterpart 2.5 is refused
  // in the wrong-type cases.
  nlohmann::json j = Record(R"({"countryCode": "VN", "timeShowInter": 45, "ratio": 0.25, "isTest": true,
                               "listAds": ["ADMOB", "UNITY"], "whole": 3.0, "nothing": null})");
  // The variables for absent and null fields start at values other than empty or zero, so a reader
  // that reset its target would be caught.
  std::string error, code = "US", absent = "keep";
  int seconds = 0, whole = 0, missingInt = 7;
  float ratio = 0, missingFloat = 1.5f;
  bool isTest = false;
  std::vector<std::string> ads, nothing = {"default"};
  EXPECT_TRUE(JsonRecord::Read(j, "countryCode", code, error));
  EXPECT_TRUE(JsonRecord::Read(j, "timeShowInter", seconds, error));
  EXPECT_TRUE(JsonRecord::Read(j, "ratio", ratio, error));
  EXPECT_TRUE(JsonRecord::Read(j, "isTest", isTest, error));
  EXPECT_TRUE(JsonRecord::Read(j, "listAds", ads, error));
  EXPECT_TRUE(JsonRecord::Read(j, "whole", whole, error));
  EXPECT_TRUE(JsonRecord::Read(j, "absent", absent, error));
  EXPECT_TRUE(JsonRecord::Read(j, "absent", missingInt, error));
  EXPECT_TRUE(JsonRecord::Read(j, "absent", missingFloat, error));
  EXPECT_TRUE(JsonRecord::Read(j, "nothing", nothing, error));  // null reads as absent
  EXPECT_EQ(error, "");
  EXPECT_EQ(code, "VN");
  EXPECT_EQ(seconds, 45);
  EXPECT_FLOAT_EQ(ratio, 0.25f);
  EXPECT_TRUE(isTest);
  EXPECT_EQ(ads, (std::vector<std::string>{"ADMOB", "UNITY"}));
  EXPECT_EQ(whole, 3);
  EXPECT_EQ(absent, "keep");
  EXPECT_EQ(missingInt, 7);
  EXPECT_EQ(missingFloat, 1.5f);
  EXPECT_EQ(nothing, (std::vector<std::string>{"default"}));
}

// The library keeps 2 as an integer, a different stored type from 2.0, and a float field has to
// take both.
TEST(JsonRecord, IntegersReadAsFloats) {
  float f = 0;
  std::string error;
  EXPECT_TRUE(JsonRecord::Read(Record(R"({"v": 2})"), "v", f, error));
  EXPECT_EQ(f, 2.0f);
}

// Each case: a record, the field, and which reader meets a value it must refuse.
struct WrongCase {
  const char* text;
  enum { Str, Int, Flt, Bool, List } kind;
};

TEST(JsonRecord, WrongTypesAreErrorsThatLeaveTheValue) {
  // Numbers are refused when they do not fit, not wrapped or rounded: 3000000000 is above INT_MAX
  // (2147483647) and would wrap to -1294967296, while 1e300 fits a double but not a float.
  // Booleans and numbers do not stand in for each other. In ["ADMOB", 3] the first element is
  // good, so the list must not be left half filled when the second fails.
  const WrongCase cases[] = {
      {R"({"f": 5})", WrongCase::Str},          {R"({"f": ["a"]})", WrongCase::Str},
      {R"({"f": "5"})", WrongCase::Int},        {R"({"f": 2.5})", WrongCase::Int},
      {R"({"f": 3000000000})", WrongCase::Int}, {R"({"f": -3000000000})", WrongCase::Int},
      {R"({"f": true})", WrongCase::Int},       {R"({"f": "0.5"})", WrongCase::Flt},
      {R"({"f": {}})", WrongCase::Flt},         {R"({"f": 1e300})", WrongCase::Flt},
      {R"({"f": 1})", WrongCase::Bool},         {R"({"f": "true"})", WrongCase::Bool},
      {R"({"f": "ADMOB"})", WrongCase::List},   {R"({"f": ["ADMOB", 3]})", WrongCase::List},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    nlohmann::json j = Record(c.text);
    std::string error, s = "keep";
    int i = 11;
    float f = 1.25f;
    bool b = true;
    std::vector<std::string> list = {"keep"};
    // Starts as true so that a kind without a branch in the switch would fail the check below.
    bool ok = true;
    switch (c.kind) {
      case WrongCase::Str:
        ok = JsonRecord::Read(j, "f", s, error);
        break;
      case WrongCase::Int:
        ok = JsonRecord::Read(j, "f", i, error);
        break;
      case WrongCase::Flt:
        ok = JsonRecord::Read(j, "f", f, error);
        break;
      case WrongCase::Bool:
        ok = JsonRecord::Read(j, "f", b, error);
        break;
      case WrongCase::List:
        ok = JsonRecord::Read(j, "f", list, error);
        break;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("\"f\""), std::string::npos) << error;  // the message names the field
    // One variable was offered to the reader, but all five are compared, which saves a second
    // switch.
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(i, 11);
    EXPECT_EQ(f, 1.25f);
    EXPECT_TRUE(b);
    EXPECT_EQ(list, (std::vector<std::string>{"keep"}));
  }
}

// These texts are valid JSON, so Parse accepts them and the refusal comes from Read. A null
// document is an error, although a null field reads as absent.
TEST(JsonRecord, ReadingFieldsOfSomethingThatIsNotAnObject) {
  for (const char* text : {"[1, 2]", "\"text\"", "12", "null"}) {
    SCOPED_TRACE(text);
    nlohmann::json j = Record(text);
    std::string error, s = "keep";
    EXPECT_FALSE(JsonRecord::Read(j, "countryCode", s, error));
    EXPECT_NE(error, "");
    EXPECT_EQ(s, "keep");
  }
}

// Both ends of the int range are inside it; the wrong-type cases cover values beyond them.
TEST(JsonRecord, IntLimitsAreAccepted) {
  nlohmann::json j = Record(R"({"lo": -2147483648, "hi": 2147483647})");
  int lo = 0, hi = 0;
  std::string error;
  EXPECT_TRUE(JsonRecord::Read(j, "lo", lo, error));
  EXPECT_TRUE(JsonRecord::Read(j, "hi", hi, error));
  EXPECT_EQ(lo, INT_MIN);
  EXPECT_EQ(hi, INT_MAX);
}

// Nested(2) gives [[1]]: depth counts the brackets around inner.
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonRecord, DocumentsNestedDeeperThanTheLimitAreRefused) {
  // The limit is inclusive, and objects count like arrays: the object around Nested(max - 1) makes
  // exactly max levels, around Nested(max) one too many.
  const int max = JsonRecord::kMaxDepth;
  struct Case {
    std::string text;
    bool tooDeep;
  } cases[] = {
      {Nested(max), false},
      {Nested(max + 1), true},
      {Nested(100000), true},  // deep enough to overflow the stack when printed or copied
      {"{\"a\":" + Nested(max - 1) + "}", false},
      {"{\"a\":" + Nested(max) + "}", true},
      {std::string(200000, '['), true},                             // unclosed, too
      {Nested(3, "\"" + std::string(500, '[') + "\""), false},      // brackets in a string do not count
      {Nested(3, "\"\\\"" + std::string(500, '{') + "\""), false},  // nor after an escaped quote
      {"[1,2]" + Nested(max - 1), false},                           // siblings do not add up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(JsonRecord::TooDeep(c.text), c.tooDeep);
    nlohmann::json j;
    std::string error;
    // Parse is tried only on the refused texts, since the siblings case is two values in a row and
    // not one JSON document. For the unclosed brackets the depth message must win over a syntax
    // error.
    if (c.tooDeep) {
      EXPECT_FALSE(JsonRecord::Parse(c.text, j, error));
      EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    }
  }
}

// A raw newline is not allowed inside a JSON string, so the parser stops there with a token of
// 100000 characters behind it. The message must stay under 500 bytes and on one line.
TEST(JsonRecord, ParseErrorsQuoteLittleOfTheText) {
  // The library's message repeats the token it stopped at; a long one must not fill the log.
  const std::string text = "\"" + std::string(100000, 'x') + "\n";
  nlohmann::json j;
  std::string error;
  ASSERT_FALSE(JsonRecord::Parse(text, j, error));
  EXPECT_LT(error.size(), 500u) << error.size();
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
