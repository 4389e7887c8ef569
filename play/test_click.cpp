// Click logger for checking that taps reach a widget.
#include "play/test_click.h"

#include "platform/core/log.h"

void TestClick::OnPointerClick(const PointerEvent& /*e*/) { Log::Info("Native---- on click"); }
