// End to end: a tour of every screen at 540 x 960 with the banner up, in every language the game
// speaks. Beside each screenshot the game reports where every caption's glyphs landed (`texts`)
// and where named objects lie (`bounds`); on each screen no two captions overlap, none leaves the
// screen, its button or runs under the banner, and the pieces the screen names keep their places
// (buttons inside their cards, the mascot clear of the title ribbons, the weapon and the bottom
// buttons above the banner).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/in_process_run.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
};
Box BoxOf(const json& j) {
  return {j.value("x", 0.0f), j.value("y", 0.0f), j.value("w", 0.0f), j.value("h", 0.0f)};
}
std::string Show(const Box& b) {
  std::ostringstream s;
  s << "(" << b.x << ", " << b.y << ") " << b.w << " x " << b.h;
  return s.str();
}
// More than a pixel of each other in both directions (antialiased rims may touch).
bool Overlap(const Box& a, const Box& b) {
  return std::min(a.Right(), b.Right()) - std::max(a.x, b.x) > 1.0f &&
         std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y) > 1.0f;
}
bool Inside(const Box& inner, const Box& outer, float margin = 0) {
  return inner.x >= outer.x + margin - 1 && inner.y >= outer.y + margin - 1 &&
         inner.Right() <= outer.Right() - margin + 1 && inner.Bottom() <= outer.Bottom() - margin + 1;
}

// What a screen promises about named objects. A name "ink:N" is the glyphs of caption N.
struct Check {
  enum Kind { Apart, Within, AboveBanner } kind;
  std::string a, b;
};
Check Apart(std::string a, std::string b) { return {Check::Apart, std::move(a), std::move(b)}; }
Check Within(std::string a, std::string b) { return {Check::Within, std::move(a), std::move(b)}; }
Check Above(std::string a) { return {Check::AboveBanner, std::move(a), ""}; }

// One stop of the tour: the lines that lead there, then what must hold on its screenshot.
struct Stop {
  std::string name;
  std::string lines;
  std::vector<Check> checks;
};

// The objects a stop asks `bounds` for (the ink of captions comes from `texts`).
std::vector<std::string> BoundsNames(const Stop& stop) {
  std::vector<std::string> names = {"adBanner"};
  for (const Check& c : stop.checks)
    for (const std::string& n : {c.a, c.b})
      if (!n.empty() && n.rfind("ink:", 0) != 0) names.push_back(n);
  return names;
}

// The language of the tour under test; screenshots carry it in their names.
std::string language = "en";
std::string ShotName(const Stop& s) { return language == "en" ? s.name : language + "_" + s.name; }

struct Answers {
  json texts;
  std::map<std::string, Box> bounds;  // the visible ones
};

// Runs the stops as one script on `data`; the answers of each stop, or an empty list on failure.
std::vector<Answers> Tour(const fs::path& data, const std::string& name, const std::string& prelude,
                          const std::vector<Stop>& stops) {
  std::string script = prelude;
  for (const Stop& s : stops) {
    script += s.lines + "screenshot " + e2e::FreshShot("layout_" + ShotName(s)) + "\ntexts\n";
    for (const std::string& n : BoundsNames(s)) script += "bounds " + n + "\n";
  }
  script += "quit\n";
  const std::string tag = language == "en" ? name : language + "_" + name;
  const fs::path file = e2e::OutputFolder() / ("layout_" + tag + "_script.txt");
  std::ofstream(file) << script;
  std::string out;
  const int status = e2e::RunScriptInProcess(data.string(), file.string(), out);
  std::ofstream(e2e::OutputFolder() / ("layout_" + tag + "_answers.txt")) << out;
  EXPECT_EQ(status, 0) << "the " << name << " tour stopped (see layout_" << tag << "_answers.txt)";
  if (status != 0) return {};
  std::vector<json> values;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && (j.contains("texts") || j.contains("visible"))) values.push_back(j);
  }
  std::vector<Answers> answers;
  size_t next = 0;
  for (const Stop& s : stops) {
    Answers a;
    if (next < values.size()) a.texts = values[next++];
    for (const std::string& n : BoundsNames(s))
      if (next < values.size())
        if (const json& v = values[next++]; v.value("visible", false)) a.bounds[n] = BoxOf(v);
    answers.push_back(a);
  }
  return answers;
}

void Judge(const Stop& stop, const Answers& a) {
  SCOPED_TRACE("screen " + stop.name + " (layout_" + ShotName(stop) + ".png)");
  ASSERT_TRUE(a.texts.contains("texts"));
  const Box screen{0, 0, a.texts["screen"].value("w", 0.0f), a.texts["screen"].value("h", 0.0f)};
  ASSERT_TRUE(a.bounds.count("adBanner")) << "the banner is up";
  const float bannerTop = a.bounds.at("adBanner").y;
  ASSERT_GT(bannerTop, screen.h * 0.8f) << "the banner is up at the bottom";
  struct Caption {
    std::string name, text;
    Box box;
  };
  std::vector<Caption> captions;
  // A caption wholly off the screen (a neighbouring shop page) is not on this screen.
  for (const json& t : a.texts["texts"])
    if (Box b = BoxOf(t["box"]); Overlap(b, screen)) {
      captions.push_back({t.value("name", ""), t.value("text", ""), b});
      // A caption written on a button stays on its face, however long its words.
      if (t.contains("button")) {
        EXPECT_TRUE(Inside(b, BoxOf(t["button"])))
            << t.value("name", "") << " \"" << t.value("text", "") << "\" " << Show(b)
            << " leaves its button " << Show(BoxOf(t["button"]));
      }
    }
  for (const json& l : a.texts["labels"]) captions.push_back({"label", l.value("text", ""), BoxOf(l["box"])});
  ASSERT_FALSE(captions.empty());
  for (size_t i = 0; i < captions.size(); ++i) {
    const Caption& c = captions[i];
    EXPECT_TRUE(Inside(c.box, screen, 2))
        << c.name << " \"" << c.text << "\" leaves the screen: " << Show(c.box);
    const bool onBanner = c.name.rfind("adBanner", 0) == 0;
    if (!onBanner) {
      EXPECT_LE(c.box.Bottom(), bannerTop + 1) << c.name << " \"" << c.text << "\" runs under the banner";
    }
    for (size_t j = i + 1; j < captions.size(); ++j) {
      // The inspector's labels are an overlay over the game: they only keep clear of each other.
      if ((c.name == "label") == (captions[j].name == "label")) {
        EXPECT_FALSE(Overlap(c.box, captions[j].box))
            << c.name << " \"" << c.text << "\" " << Show(c.box) << " overlaps " << captions[j].name << " \""
            << captions[j].text << "\" " << Show(captions[j].box);
      }
    }
  }
  auto find = [&](const std::string& n, Box& out) {
    if (n.rfind("ink:", 0) == 0) {  // the front-most caption of that name, as `bounds` finds objects
      for (auto c = captions.rbegin(); c != captions.rend(); ++c)
        if (c->name == n.substr(4)) {
          out = c->box;
          return true;
        }
      return false;
    }
    auto it = a.bounds.find(n);
    if (it == a.bounds.end()) return false;
    out = it->second;
    return true;
  };
  for (const Check& c : stop.checks) {
    Box ba, bb;
    ASSERT_TRUE(find(c.a, ba)) << c.a << " is not on the screen";
    if (c.kind == Check::AboveBanner) {
      EXPECT_LE(ba.Bottom(), bannerTop) << c.a << " " << Show(ba) << " reaches under the banner";
      continue;
    }
    ASSERT_TRUE(find(c.b, bb)) << c.b << " is not on the screen";
    if (c.kind == Check::Apart)
      EXPECT_FALSE(Overlap(ba, bb)) << c.a << " " << Show(ba) << " covers " << c.b << " " << Show(bb);
    else
      EXPECT_TRUE(Inside(ba, bb)) << c.a << " " << Show(ba) << " overhangs " << c.b << " " << Show(bb);
  }
}

void RunTour(const fs::path& data, const std::string& name, const std::string& prelude,
             const std::vector<Stop>& stops) {
  const std::vector<Answers> answers = Tour(data, name, prelude, stops);
  ASSERT_EQ(answers.size(), stops.size());
  for (size_t i = 0; i < stops.size(); ++i) Judge(stops[i], answers[i]);
}

}  // namespace

class TextLayoutEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(TextLayoutEndToEnd, NoCaptionOverlapsAnotherOrTheBannerOnAnyScreen) {
  const fs::path data = fs::temp_directory_path() / ("fruitspin_layout_" + std::to_string(::getpid()));
  fs::remove_all(data);
  language = GetParam();
  const std::string prelude = "language " + language + "\ndate 2026-05-02\nads fill\n";

  // A first launch: the daily bonus, the start menu and every panel over it.
  RunTour(
      data, "menus", std::string("seed 3\n") + prelude,
      {
          {"daily",
           "wait-for buttonClaim 20\nwait 6\n",
           {Apart("cats0", "dailyBonusTitle"), Above("buttonClaim"), Above("buttonWatchAds")}},
          {"daily_inform", "tap buttonClaim\nwait 0.6\n", {Apart("cats4", "dailyBonusTitle")}},
          {"start",
           "wait-for Play 10\nwait 1\n",
           {Above("buttonShop"), Above("buttonMissions"), Apart("cats1", "titleSplash")}},
          {"settings", "tap buttonSettings\nwait 1\n", {}},
          {"shop",
           "tap buttonSettings\nwait 1\nset-pref coins int 5000\ntap buttonShop\nwait 1.5\n",
           {Apart("cats2", "shopMenuTitle"), Above("shopMenu"), Above("btnNextPage")}},
          // The last page: four-digit prices beside their coin.
          {"shop_last_page",
           "tap btnNextPage\nwait 0.5\ntap btnNextPage\nwait 0.5\n"
           "tap btnNextPage\nwait 0.5\ntap btnNextPage\nwait 0.5\ntap btnNextPage\nwait 1\n",
           {Apart("priceCoin", "ink:price"), Within("ink:price", "priceTag"), Above("btnPrevPage")}},
          {"shop_inform", "tap weponItems46\nwait 0.5\n", {Apart("cats4", "shopMenuTitle")}},
          {"missions",
           "tap buttonCloseInform\nwait 0.5\ntap buttonCloseShop\nwait-for Play 5\ntap buttonMissions\nwait "
           "1.5\n",
           {Apart("cats7", "missionTitle"), Within("buttonGo0", "missions0"),
            Within("buttonGo1", "missions1"), Within("buttonGo2", "missions2"), Above("mission")}},
          {"coin_video_ad", "tap buttonCloseMissions\nwait-for Play 5\nwait 1\ntap btnAdsCoin\nwait 1\n", {}},
          {"coin_video", "ads complete\nwait 1.5\n", {}},
          {"inspector", "wait 5\nkey F2\nwait 0.2\n", {}},
      });

  // The same day again with the gift ready, then a level won into the rate panel and the win menu.
  RunTour(
      data, "play", std::string("seed 4\n") + prelude + "set-pref time_gift float 0\n",
      {
          {"gift_ready", "wait-for Play 20\nwait 6\n", {}},
          {"gift", "tap buttonGift\nwait 1.7\n", {}},
          {"stage", "wait 4\ntap Play\nwait 3\n", {Above("Wepon46"), Above("cats3"), Above("lifeContainer")}},
          {"complete",
           "set-pref level int 3\nautoplay on\nwait-for textInform 240\nframes 8\n",
           {Apart("flyCoin", "ink:textInformCaption"), Apart("flyCoin", "ink:textInformCaption2")}},
          {"rate", "wait-for ratePanel 20\nautoplay off\nwait 1\n", {Above("btnRate")}},
          {"win",
           "tap buttonCloseRate\nwait 1\nads complete\nwait 1\n",
           {Above("btnToSpin"), Above("buttonNextLevel")}},
      });

  // A fifth level: the bonus stage's timer and the spin screen.
  RunTour(data, "bonus", std::string("seed 6\n") + prelude,
          {
              {"bonus_timer",
               "wait-for Play 20\nset-pref level int 5\nwait 6\ntap Play\nautoplay on\n"
               "wait-for timeBonus 240\nwait 1\n",
               {Apart("ink:timeBonusText", "timeBonusBack"), Within("ink:timeBonusText", "timeBonus")}},
              {"spin", "wait-for spinUI 60\nautoplay off\nwait 1\n", {Above("buttonSpin")}},
          });

  // A lost level: the continue countdown and the lose menu.
  RunTour(data, "lost", std::string("seed 5\n") + prelude,
          {
              {"countdown",
               "wait-for Play 20\nset-pref level int 10000\nwait 6\ntap Play\nautoplay miss\n"
               "wait-for countDownMenu 120\nautoplay off\nwait 4\n",
               {Within("buttonContinueCoins", "countDownCard"),
                Within("buttonContinueVideo", "countDownCard"), Above("btnSkip")}},
              {"lose",
               "tap btnSkip\nwait-for btnContinue 10\nwait 2\n",
               {Above("btnMenu"), Above("btnContinue")}},
          });
  fs::remove_all(data);
}

// English, then every catalog: long German and Russian words must fit as the English ones do.
INSTANTIATE_TEST_SUITE_P(Languages, TextLayoutEndToEnd,
                         ::testing::Values("en", "es", "pt_BR", "fr", "de", "ru", "tr", "vi", "id"),
                         [](const auto& info) { return std::string(info.param); });

// The captions that move during play (the floating "+N" scores, the combo's "X2" and the flying
// coin's amount), sampled every third frame of a bot's run through two levels: no two overlap,
// none leaves the screen, and no score hides under the combo's burst. Before, the third score
// slot lay in the flying coin's path and against the burst.
TEST(TextLayoutInPlayEndToEnd, CaptionsInMotionDuringPlayNeverOverlap) {
  constexpr int kSamples = 900;
  std::ostringstream script;
  script << "seed 11\n"
         << "date 2026-05-02\nads fill\n"
         << "wait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\nwait 1\n"
         << "tap Play\nwait 2\nautoplay on\n";
  for (int i = 0; i < kSamples; ++i) {
    script << "frames 3\ntexts\nbounds combo\n";
    if (i == kSamples / 2) script << "wait-for winMenu 120\ntap buttonNextLevel\nwait 3\n";
  }
  script << "quit\n";
  const fs::path data = e2e::FreshData("layout_motion");
  const fs::path file = e2e::OutputFolder() / "layout_motion_script.txt";
  std::ofstream(file) << script.str();
  std::string out;
  const int status = e2e::RunScriptInProcess(data.string(), file.string(), out);
  fs::remove_all(data);
  std::ofstream(e2e::OutputFolder() / "layout_motion_answers.txt") << out;
  ASSERT_EQ(status, 0) << "see layout_motion_answers.txt";

  std::istringstream in(out);
  int samples = 0, withScores = 0;
  json texts;
  for (std::string line; std::getline(in, line);) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("texts")) {
      texts = j;
      continue;
    }
    if (!j.is_object() || !j.contains("visible") || texts.is_null()) continue;
    // A sample: the captions, then where the combo's burst is.
    ++samples;
    const Box screen{0, 0, texts["screen"].value("w", 0.0f), texts["screen"].value("h", 0.0f)};
    const json& list = texts["texts"];
    bool scores = false;
    for (size_t a = 0; a < list.size(); ++a) {
      const std::string name = list[a].value("name", "");
      const Box box = BoxOf(list[a]["box"]);
      const bool score = name.rfind("textScore", 0) == 0;
      scores = scores || score;
      SCOPED_TRACE("sample " + std::to_string(samples) + ": " + name + " \"" + list[a].value("text", "") +
                   "\" " + Show(box));
      // The play's own captions stay on the screen (a menu's buttons slide in from below it).
      if (score || name == "textCombo" || name == "flyCoinText") {
        EXPECT_TRUE(Inside(box, screen, 2)) << "leaves the screen";
      }
      if (score && j.value("visible", false)) {
        EXPECT_FALSE(Overlap(box, BoxOf(j))) << "under the combo's burst " << Show(BoxOf(j));
      }
      for (size_t b = a + 1; b < list.size(); ++b) {
        EXPECT_FALSE(Overlap(box, BoxOf(list[b]["box"])))
            << "overlaps " << list[b].value("name", "") << " \"" << list[b].value("text", "") << "\" "
            << Show(BoxOf(list[b]["box"]));
      }
    }
    withScores += scores;
    texts = json();
  }
  EXPECT_EQ(samples, kSamples);
  EXPECT_GT(withScores, 100) << "the bot scored: the floating captions were sampled in motion";
}
