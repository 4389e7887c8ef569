// Unpooled cut fruit: one fling when it starts.
#include "play/fruit_cutting.h"

#include "platform/core/game_object.h"
#include "play/fruit_cut.h"

void FruitCutting::Start() {
  FruitCut::JoinHalves(pieces);
  FruitCut::Fling(pieces, force1, force2, orderFruit);
}

void FruitCutting::OnCloned(const CloneMap& map) {
  for (auto& p : pieces) p = map.Map(p);
  soundManager = map.Map(soundManager);
}
