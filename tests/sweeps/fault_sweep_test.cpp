// The fault sweep: each operation that writes to disk runs once clean, then once for every
// platform call it makes with that call failing (the nth call of each kind, n = 1, 2, ...
// until no fault fires). After each run the result is success or a documented code, a
// failure has its line in CPCERR.LOG, and a fresh process lists every checkpoint the
// operation did not mean to remove, with its header and parent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/sweeps/operations.h"

namespace cfx::sweep {
namespace {

/// Codes of the library's exports: success, the boot disk's 1, -1 and the CFX_E_* codes.
bool Documented(std::int32_t result) {
  return result == 0 || result == 1 || result == -1 || (result <= -1000 && result >= -1020);
}

class FaultSweep : public ::testing::TestWithParam<Operation> {};

TEST_P(FaultSweep, NothingIsLost) {
  const Operation& operation = GetParam();
  const Outcome clean = RunOnce(operation, std::nullopt);
  ASSERT_EQ(clean.problem, "") << "clean run";
  ASSERT_FALSE(clean.calls.empty());

  std::uint64_t faults = 0;
  for (const auto& [kind, made] : clean.calls) {
    // A failure changes the path the operation takes: go on until the fault no longer fires.
    for (std::uint64_t nth = 1;; ++nth) {
      const plat::standin::Fault fault{kind, "", nth, plat::err::kAccessDenied, false};
      const Outcome outcome = RunOnce(operation, fault);
      if (outcome.fired.empty()) break;
      ++faults;
      EXPECT_TRUE(Documented(outcome.result))
          << outcome.fired.front() << " (" << kind << " #" << nth << "): result " << outcome.result;
      EXPECT_EQ(outcome.problem, "")
          << outcome.fired.front() << " (" << kind << " #" << nth << "), result " << outcome.result;
      ASSERT_LT(nth, 4 * made + 50) << "the fault keeps firing";
    }
  }
  std::printf("%s: %llu faults injected\n", operation.name.c_str(),
              static_cast<unsigned long long>(faults));
  RecordProperty("faults", static_cast<int>(faults));
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep, ::testing::ValuesIn(Operations()),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace cfx::sweep
