// Shared pieces of the progression part of the game scene: clip and sprite names, widget helpers.
#pragma once
#include <functional>
#include <string>

#include "platform/core/math.h"

class GameObject;
class Transform;
class RectTransform;
class Image;
class Text;
class Button;
struct GameSceneRefs;
class UIManager;

namespace progression_scene {

// Clip names in ClipLibrary.
inline constexpr const char* kClipCut = "cut";            // + fruit sound index
inline constexpr const char* kClipSplatter = "splatter";  // + 0..3
inline constexpr const char* kClipMissed = "missed";
inline constexpr const char* kClipBgLoop = "bg_loop";
inline constexpr const char* kClipButton = "button";
inline constexpr const char* kClipComplete = "complete";
inline constexpr const char* kClipGift = "gift";
inline constexpr const char* kClipClaimSpin = "claim_spin";
inline constexpr const char* kClipSpin = "spin";
inline constexpr const char* kClipSad = "sad";
inline constexpr const char* kClipHappy = "happy";
inline constexpr const char* kClipWin = "win";
inline constexpr const char* kClipCoin = "coin";
inline constexpr int kFruitSounds = 10;  // one cut sound per fruit kind
inline constexpr int kSplatters = 4;
inline std::string ClipName(const char* base, int i) { return std::string(base) + std::to_string(i); }

// Sprite names of the progression art ("prog_" + file name without .svg).
std::string SpriteName(const std::string& file);

// A widget under `parent` at anchored position `pos` with size `size` (canvas units).
GameObject* MakeWidget(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, bool active = true);
RectTransform* Rect(GameObject* widget);
// An image of the named progression sprite ("" for a plain colour rectangle).
Image* AddImage(GameObject* widget, const std::string& art, Color color = Color::White());
// A caption in the house style (DejaVu Sans Bold, white with a dark outline).
Text* AddText(GameObject* widget, const std::string& text, int fontSize, Color color = Color::White());
// A widget with an image and a caption-less button that runs `onClick`.
GameObject* MakeButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 size,
                       const std::string& art, std::function<void()> onClick);
// A button caption as a child text filling the button.
Text* AddCaption(GameObject* button, const std::string& text, int fontSize, Vec2 offset = {0, 6});
// A full-screen dim backdrop (hidden) that also swallows taps meant for what lies under a panel.
GameObject* MakeFloor(Transform* parent, const std::string& name = "tempFloor");
// A ribbon with a caption across the top of a panel.
GameObject* MakeTitle(Transform* parent, const std::string& caption, Vec2 at);
// A close button's handler: the start menu closes every panel of this part.
std::function<void()> BackToStartMenu(UIManager* ui);
// The first object tagged `tag` under `root` (active or not), or nullptr.
GameObject* FindTagged(GameObject* root, const std::string& tag);
// The first object named `name` under `root` (active or not), or nullptr.
GameObject* FindNamed(GameObject* root, const std::string& name);

// The parts of the progression scene (one file each).
void BuildMissionsPanel(GameSceneRefs& refs);
void BuildDailyBonusPanel(GameSceneRefs& refs);
void BuildShopPanel(GameSceneRefs& refs);
void BuildMascot(GameSceneRefs& refs);
void BuildCoinEffects(GameSceneRefs& refs);

}  // namespace progression_scene
