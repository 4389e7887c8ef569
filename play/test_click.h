// Debug aid: logs a line when its object is clicked.
#pragma once
#include "platform/core/component.h"

class TestClick : public ComponentOf<TestClick> {
 public:
  bool HandlesPointer() const override { return true; }
  void OnPointerClick(const PointerEvent& e) override;
};
