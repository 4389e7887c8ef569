// The game driven through the automation's commands in-process, as a script drives it: each
// command's answer, the `state` snapshot, and the way from a fresh install to the start menu and
// into a level.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/script_runner.h"
#include "screens/ui_manager.h"
#include "tests/support/game_fixture.h"

class AutomatedGameTest : public GameFixture {
 protected:
  void SetUp() override {
    RegisterGameAutomation();
    RegisterServicesAutomation();
    GameFixture::SetUp();
  }
  // Runs one command; its answer, or "ERROR: message".
  std::string Do(const std::string& line) {
    const CommandResult r = runner.Execute(line);
    return r.ok ? r.text : "ERROR: " + r.text;
  }
  void Ok(const std::string& line) { ASSERT_EQ(Do(line), kOk) << line; }
  nlohmann::json State() { return nlohmann::json::parse(Do("state")); }
  UIManager* ui() const { return game()->uiManager; }

  // A fresh install opens on the daily bonus; claiming it (and letting its reward box close)
  // leads to the start menu.
  void ToStartMenu() {
    if (Visible("buttonClaim")) Ok("tap buttonClaim");
    Ok("wait-for Play 15");
  }
  // From the start menu the coin video, on screen until it is skipped or closed.
  void ShowCoinVideo() {
    ToStartMenu();
    Ok("wait 2");  // the demo networks have their videos loaded
    Ok("ads fill");
    Ok("tap btnAdsCoin");
    Ok("wait-for adSkip 2");
  }
  void StartLevel() {
    ToStartMenu();
    Ok("tap Play");
    ASSERT_TRUE(WaitUntilThrowable()) << "the first stage never became live";
  }

  static inline const std::string kOk = R"({"ok":true})";
  std::ostringstream out, err;
  ScriptRunner runner{out, err};
};
