// The crash sweep: each operation that writes to disk runs in a process of its own whose power
// goes at one of its platform calls, for every call it makes (the nth call of each kind, n = 1,
// 2, ... until the operation ends first). A fresh process on the same machine then finishes the
// discards and deletions left half done and lists every checkpoint the operation did not mean
// to remove, with its header and parent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/sweeps/operations.h"

namespace cfx::sweep {
namespace {

class CrashSweep : public ::testing::TestWithParam<Operation> {};

TEST_P(CrashSweep, NothingIsLost) {
  const Operation& operation = GetParam();
  const Outcome clean = RunOnce(operation, std::nullopt);
  ASSERT_EQ(clean.problem, "") << "clean run";

  std::uint64_t cuts = 0;
  for (const auto& [kind, made] : clean.calls) {
    for (std::uint64_t nth = 1;; ++nth) {
      const CrashOutcome outcome = CrashOnce(operation, kind, nth);
      EXPECT_EQ(outcome.problem, "") << kind << " #" << nth << ": " << outcome.where;
      if (!outcome.cut) break;
      ++cuts;
      ASSERT_LT(nth, 4 * made + 50) << "the power keeps going";
    }
  }
  std::printf("%s: %llu crash points\n", operation.name.c_str(),
              static_cast<unsigned long long>(cuts));
  RecordProperty("crash_points", static_cast<int>(cuts));
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashSweep, ::testing::ValuesIn(Operations()),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace cfx::sweep
