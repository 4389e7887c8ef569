// The settings' language button: each tap speaks the next language the game knows, shows its
// code on the button, and keeps the choice in the record for the next start.
#pragma once
#include "platform/core/component.h"

class Text;

class LanguageChoice : public ComponentOf<LanguageChoice> {
 public:
  Text* caption = nullptr;  // the button's caption: the code of the language in use ("EN", "PT")

  void Start() override;
  void Next();
};
