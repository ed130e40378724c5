/*
 * Checks the frontend's unit helpers against tables of inputs and expected results. HumanKB must
 * render sizes as text, and ParseSizeKB must read sizes with units into a 32-bit kilobyte count.
 * ParseDrive must number drive letters, and DriveList must list a drive mask.
 */
#include "frontend/units.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(HumanKB, PicksTheLargestUnitThatKeepsTheFigureAtLeastOne) {
  struct Case {
    std::uint64_t kilobytes;
    const char* text;
  };
  // Each unit is 1024 of the one below and keeps at most one decimal. For example, 201023 / 1024 =
  // 196.31 gives "196.3 MB". 1048575 KB rounds to 1024.0 MB, so it is shown as "1 GB".
  for (const Case& c :
       {Case{0, "0 KB"}, Case{1023, "1023 KB"}, Case{1024, "1 MB"}, Case{1536, "1.5 MB"},
        Case{20480, "20 MB"}, Case{201023, "196.3 MB"}, Case{1000000, "976.6 MB"},
        Case{1048575, "1 GB"}, Case{2000000, "1.9 GB"}, Case{0xFFFFFFFFu, "4 TB"}}) {
    EXPECT_EQ(HumanKB(c.kilobytes), c.text) << c.kilobytes;
  }
}

TEST(ParseSizeKB, ReadsKilobytesMegabytesAndGigabytes) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> kilobytes;
  };
  for (const Case& c : {
           // 4095 GB is 4095 × 1048576 = 4293918720 KB, which still fits in 32 bits. 4096 GB is
           // 2^32 KB, one past the largest count.
           Case{"512KB", 512},
           Case{"20MB", 20480},
           Case{"20 mb", 20480},
           Case{"1.5GB", 1572864},
           Case{"2g", 2097152},
           Case{"0.1KB", 1},  // rounded up to a whole KB
           Case{"4095GB", 4293918720u},
           Case{"4096GB", std::nullopt},  // more than 32 bits of KB
           Case{"3.5TB", 3758096384u},
           Case{"1.5", std::nullopt},  // no unit
           Case{"MB", std::nullopt},
           Case{"1.MB", std::nullopt},
           Case{"-5MB", std::nullopt},
           Case{"10XB", std::nullopt},
           Case{"10 MB extra", std::nullopt},
           Case{"", std::nullopt},
       }) {
    EXPECT_EQ(ParseSizeKB(c.text), c.kilobytes) << c.text;
  }
}

TEST(ParseSizeKB, TellsASizeTooLargeFromText) {
  for (const char* text : {"4096GB", "5TB", "99999999MB", "99999999999999TB"}) {
    bool tooLarge = false;
    // tooLarge separates a well-formed size that overflows from text that is no size at all. The
    // last case shows it is cleared, not left true.
    EXPECT_EQ(ParseSizeKB(text, &tooLarge), std::nullopt) << text;
    EXPECT_TRUE(tooLarge) << text;
  }
  bool tooLarge = true;
  EXPECT_EQ(ParseSizeKB("5 parsecs", &tooLarge), std::nullopt);
  EXPECT_FALSE(tooLarge);
}

TEST(ParseDrive, AcceptsALetterWithOrWithoutColonAndBackslash) {
  // Drives count from A as 0, so C is 2. DriveList reads bit n as drive n, so 0x0C (bits 2 and 3)
  // gives "C: D:".
  EXPECT_EQ(ParseDrive("C"), 2);
  EXPECT_EQ(ParseDrive("c:"), 2);
  EXPECT_EQ(ParseDrive("D:\\"), 3);
  EXPECT_EQ(ParseDrive("z"), 25);
  EXPECT_EQ(ParseDrive("CD"), std::nullopt);
  EXPECT_EQ(ParseDrive("1"), std::nullopt);
  EXPECT_EQ(ParseDrive(""), std::nullopt);
  EXPECT_EQ(DriveList(0x0000000C), "C: D:");
  EXPECT_EQ(DriveList(0), "-");
}

}  // namespace
}  // namespace tolvane
