// Tells the player when progress cannot be saved: one message over the game (the object
// "saveNotice", its text in "saveNoticeText") for a few seconds when saves start failing. Nothing
// more while they keep failing, and nothing when they work again.
#pragma once
#include <string>

class SaveNotice {
 public:
  // The outcome of one save of the player's record; `reason` says why it failed.
  static void Report(bool saved, const std::string& reason);
  // How many times the message was shown in this run.
  static int TimesShown();
  // The message last shown ("" before the first).
  static const std::string& Message();
  // Whether the last save failed.
  static bool Failing();
  // Why the last save failed ("" while saves work).
  static const std::string& Reason();

  // Seconds of real time the message stays up.
  static constexpr float kShowSeconds = 6.0f;
};
