// The container check before FFmpeg: MP4 headers whose tables claim more samples than the file
// holds, or pictures larger than the screen can use, are refused; a real clip passes.
#include "platform/video/video_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string Be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

std::string Box(const char* type, const std::string& body) { return Be32(8 + body.size()) + type + body; }
std::string Full(const std::string& body) { return Be32(0) + body; }  // version 0, no flags

// A visual sample entry (avc1) of w x h pixels.
std::string Avc1(uint32_t w, uint32_t h) {
  return Box("avc1", std::string(24, '\0') + Be16(w) + Be16(h) + std::string(50, '\0'));
}
// tkhd, version 0: 80 bytes of fields, the width and height (16.16) last.
std::string Tkhd(uint32_t w, uint32_t h) {
  return Box("tkhd", Full(std::string(72, '\0') + Be32(w << 16) + Be32(h << 16)));
}

// An MP4 of one track whose sample table is `stbl`, with `pad` bytes of media after it.
std::string Mp4(const std::string& track, size_t pad = 4096) {
  return Box("ftyp", "isom" + Be32(512) + "isomavc1") + Box("moov", Box("trak", track)) +
         Box("mdat", std::string(pad, 'm'));
}
std::string Track(const std::string& stbl, uint32_t w = 160, uint32_t h = 90) {
  return Tkhd(w, h) + Box("mdia", Box("minf", Box("stbl", stbl)));
}
std::string Stsd(uint32_t w, uint32_t h) { return Box("stsd", Full(Be32(1) + Avc1(w, h))); }

bool Check(const std::string& bytes, std::string& why) {
  const VideoProbe::ReadAt read = [&bytes](uint64_t at, void* into, size_t n) -> size_t {
    if (at >= bytes.size()) return 0;
    const size_t got = std::min<size_t>(n, bytes.size() - at);
    std::memcpy(into, bytes.data() + at, got);
    return got;
  };
  return VideoProbe::Check(read, bytes.size(), why);
}

TEST(VideoProbe, HeadersClaimingWhatTheFileCannotHoldAreRefused) {
  const std::string sizes24 = Box("stsz", Full(Be32(0) + Be32(24) + std::string(24 * 4, '\1')));
  const std::string stts24 = Box("stts", Full(Be32(1) + Be32(24) + Be32(512)));
  struct Case {
    const char* what;
    std::string file;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"a plain clip", Mp4(Track(Stsd(160, 90) + stts24 + sizes24)), nullptr},
      {"the largest pictures", Mp4(Track(Stsd(4096, 4096) + stts24 + sizes24, 4096, 4096)), nullptr},
      {"not an MP4 at all (WebM passes to FFmpeg)", std::string("\x1a\x45\xdf\xa3", 4) + std::string(64, 'w'),
       nullptr},
      {"80 million samples of one byte each",
       Mp4(Track(Stsd(160, 90) + stts24 + Box("stsz", Full(Be32(1) + Be32(80000000))))), "more bytes than"},
      {"a size table longer than its box", Mp4(Track(Box("stsz", Full(Be32(0) + Be32(80000000))))),
       "more entries"},
      {"a time table of 80 million samples",
       Mp4(Track(Box("stts", Full(Be32(1) + Be32(80000000) + Be32(1))))), "more than 1048576 samples"},
      {"time runs adding up past the bound",
       Mp4(Track(Box("stts", Full(Be32(3) + Be32(400000) + Be32(1) + Be32(400000) + Be32(1) + Be32(400000) +
                                  Be32(1))))),
       "more than 1048576 samples"},
      {"a composition table of 80 million samples",
       Mp4(Track(Box("ctts", Full(Be32(1) + Be32(80000000) + Be32(0))))), "samples"},
      {"a fragment of 80 million empty samples",
       Mp4("") + Box("moof", Box("traf", Box("trun", Full(Be32(80000000))))), "samples"},
      {"a chunk table longer than its box", Mp4(Track(Box("stco", Full(Be32(1000000))))), "more entries"},
      {"a compact size table longer than its box", Mp4(Track(Box("stz2", Full(Be32(16) + Be32(1000000))))),
       "more entries"},
      {"16000 x 16000 pictures", Mp4(Track(Stsd(16000, 16000) + stts24 + sizes24)), "16000 x 16000"},
      {"a track header of 16000 x 16000", Mp4(Track(stts24 + sizes24, 16000, 16000)), "16000 x 16000"},
      {"a box shorter than its header", Box("ftyp", "isom") + Be32(4) + "moov", "shorter than"},
      {"a sample description past its box", Mp4(Track(Box("stsd", Full(Be32(1) + Be32(4000) + "avc1")))),
       "past its box"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const bool accepted = Check(c.file, why);
    EXPECT_EQ(accepted, c.refusal == nullptr) << why;
    if (c.refusal) {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
}

// Boxes nested without end, or a file of nothing but tiny boxes, end the walk with a refusal.
TEST(VideoProbe, EndlessNestingAndCountlessBoxesAreRefused) {
  std::string nested = Box("moov", "");
  for (int i = 0; i < 40; ++i) nested = Box("moov", nested);
  std::string why;
  EXPECT_FALSE(Check(Box("ftyp", "isom") + nested, why));
  EXPECT_NE(why.find("nest"), std::string::npos) << why;

  std::string many = Box("ftyp", "isom");
  for (int i = 0; i < 200000; ++i) many += Box("free", "");
  EXPECT_FALSE(Check(many, why));
  EXPECT_NE(why.find("more boxes"), std::string::npos) << why;
}

TEST(VideoProbe, AFileThatCannotBeReadIsRefused) {
  std::string why;
  EXPECT_FALSE(VideoProbe::CheckFile("/nonexistent/clip.mp4", why));
  EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

}  // namespace
