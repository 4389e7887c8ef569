// The probe that tells whether a window's back buffer keeps its picture across presents, against
// fake drivers that turn through one, two or three buffers.
#include "platform/backend/back_buffer_probe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A back buffer is taken as kept only when every mark presented is there again before the next.
TEST(BackBufferProbeTest, OnlyABufferThatHoldsEveryPresentedMarkIsTakenAsKept) {
  struct Case {
    const char* what;
    int buffers;  // buffers the fake driver turns through on each present (1: the one kept)
    bool readable;
    bool kept;
  };
  const Case cases[] = {
      {"one buffer, kept", 1, true, true},
      {"double buffered", 2, true, false},
      {"triple buffered", 3, true, false},
      {"cannot be read back", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> buffers(static_cast<size_t>(c.buffers), 0xff000000u);
    size_t back = 0;
    const BackBufferProbe probe{[&](uint32_t mark) {
                                  buffers[back] = 0xff000000u | mark;
                                  back = (back + 1) % buffers.size();
                                },
                                [&]() -> std::optional<uint32_t> {
                                  if (!c.readable) return std::nullopt;
                                  return buffers[back];
                                }};
    EXPECT_EQ(BackBufferKeepsPicture(probe), c.kept);
  }
}

}  // namespace
