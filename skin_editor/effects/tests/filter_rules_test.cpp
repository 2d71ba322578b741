// The per-channel rules in their integer forms: the worked values, and agreement with the
// floating-point formula plus the composition's rounding (halves to even) over every input.
#include "effects/kernels/filter_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace tessaly::kernels {
namespace {

double Nearest(double v) { return std::nearbyint(v); }  // halves to even in the default mode

TEST(FilterRules, WorkedValues) {
  struct Row {
    const char* what;
    int got, want;
  };
  const Row rows[] = {
      {"sharpen 10 against 9 is 10.5, kept 10", SharpenOf(10, 9), 10},
      {"sharpen 11 against 10 is 11.5, up to 12", SharpenOf(11, 10), 12},
      {"sharpen 200 against 0 caps", SharpenOf(200, 0), 255},
      {"sharpen 0 against 200 floors", SharpenOf(0, 200), 0},
      {"emboss of equal cells is mid grey", EmbossOf(77, 77), 128},
      {"emboss 255 against 0 caps", EmbossOf(255, 0), 255},
      {"emboss 0 against 255", EmbossOf(0, 255), 127},
      {"lighten black", LightenOf(0), 13},
      {"lighten 241", LightenOf(241), 254},
      {"lighten 242 reaches white", LightenOf(242), 255},
      {"lighten 250", LightenOf(250), 255},
      {"tint 5 of red 255 adds 51", TintOf(100, 255, 5), 151},
      {"tint 2 of 5 adds 2.5: 0 + 2.5 to even", TintOf(0, 5, 2), 2},
      {"tint 2 of 5 adds 2.5: 1 + 2.5 to even", TintOf(1, 5, 2), 4},
      {"tint 1 adds the whole colour, capped", TintOf(200, 100, 1), 255},
      {"blur of nine 255s", BlurOf(9 * 255), 255},
      {"blur 4/9 rounds down", BlurOf(4), 0},
      {"blur 5/9 rounds up", BlurOf(5), 1},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(FilterRules, IntegerFormsEqualTheFormulasForEveryInput) {
  for (int s = 0; s <= 2295; ++s) ASSERT_EQ(BlurOf(s), Nearest(s / 9.0)) << s;
  for (int v = 0; v < 256; ++v) {
    ASSERT_EQ(LightenOf(v), Nearest(std::fmin(static_cast<float>(v) + 255.0f / 20.0f, 255.0f))) << v;
    for (int n = 0; n < 256; ++n) {
      ASSERT_EQ(SharpenOf(v, n), Nearest(std::fmin(std::fmax(v + 0.5 * (v - n), 0.0), 255.0))) << v << " " << n;
      ASSERT_EQ(EmbossOf(v, n), std::fmin(std::abs(v - n + 128), 255)) << v << " " << n;
    }
  }
}

TEST(FilterRules, DiffuseRoundsTheSourceCoordinateNotTheOffset) {
  struct Row {
    std::int64_t p;
    float u;
    std::int64_t want;
  };
  const Row rows[] = {
      {4, 0.375f, 4},  // 4 - 0.5 = 3.5 goes to the even 4
      {5, 0.375f, 4},  // 5 - 0.5 = 4.5 goes to the even 4: rows 4 and 5 both read row 4
      {4, 0.625f, 4},  // 4.5 -> 4
      {5, 0.625f, 6},  // 5.5 -> 6
      {4, 0.0f, 2},    // the least draw reaches two back
      {4, 0.99999994f, 6},
      {0, 0.125f, -2},  // -1.5 -> -2: beyond the edge (the effect reads the nearest skin pixel there)
      {7, 0.5f, 7},
  };
  for (const Row& r : rows) EXPECT_EQ(DiffuseSource(r.p, r.u), r.want) << r.p << " " << r.u;
}

TEST(FilterRules, DiffuseSourcesFollowOneEighthOneQuarterOneQuarterOneQuarterOneEighth) {
  for (std::int64_t p : {10, 11}) {
    std::map<std::int64_t, int> count;
    for (int k = 0; k < 64; ++k) ++count[DiffuseSource(p, (k + 0.5f) / 64) - p];  // no draw lands on a half
    EXPECT_EQ(count, (std::map<std::int64_t, int>{{-2, 8}, {-1, 16}, {0, 16}, {1, 16}, {2, 8}})) << p;
  }
}

}  // namespace
}  // namespace tessaly::kernels
