#include "platform/automation/automation.h"

#include <gtest/gtest.h>

#include "platform/core/run_context.h"

namespace {

class AutomationTest : public ::testing::Test {
 protected:
  void TearDown() override { RunContext::End(); }
};

TEST_F(AutomationTest, DispatchHandsTheWordsAfterTheNameAndTheRestOfTheLine) {
  std::vector<std::string> seen;
  std::string rest;
  Automation::RegisterEngineCommand("say", [&](CommandCall& call) {
    seen = call.args;
    rest = call.Rest(1);
    return CommandResult::Value(static_cast<int>(call.args.size()));
  });
  bool stop = false;
  const CommandResult r = Automation::Dispatch("say  to\tthe   wide world  ", stop);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "4");
  EXPECT_EQ(seen, (std::vector<std::string>{"to", "the", "wide", "world"}));
  EXPECT_EQ(rest, "the   wide world");
  EXPECT_FALSE(stop);
}

TEST_F(AutomationTest, AnEngineCommandIsNotReplacedByALaterRegistration) {
  Automation::RegisterEngineCommand("tap", [](CommandCall&) { return CommandResult::Value("engine"); });
  EXPECT_FALSE(Automation::Register(
      "tap", [](const std::vector<std::string>&) { return CommandResult::Value("game"); }));
  bool stop = false;
  EXPECT_EQ(Automation::Dispatch("tap x", stop).text, "\"engine\"");
  // An engine command registered after a game one of the same name takes its place.
  EXPECT_TRUE(Automation::Register(
      "wait", [](const std::vector<std::string>&) { return CommandResult::Value("game"); }));
  Automation::RegisterEngineCommand("wait", [](CommandCall&) { return CommandResult::Value("engine"); });
  EXPECT_EQ(Automation::Dispatch("wait 1", stop).text, "\"engine\"");
}

TEST_F(AutomationTest, UnknownBlankCommentAndStopLines) {
  Automation::RegisterEngineCommand("quit", [](CommandCall& call) {
    call.stopScript = true;
    return CommandResult{true, ""};
  });
  bool stop = false;
  const CommandResult unknown = Automation::Dispatch("fly away", stop);
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.text, "unknown command \"fly\"");
  EXPECT_TRUE(Automation::Dispatch("   ", stop).ok);
  EXPECT_TRUE(Automation::Dispatch("# fly away", stop).ok);
  EXPECT_FALSE(stop);
  const CommandResult quit = Automation::Dispatch("quit", stop);
  EXPECT_EQ(quit.text, R"({"ok":true})");  // an empty answer is written as done
  EXPECT_TRUE(stop);
}

}  // namespace
