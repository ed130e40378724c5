// A fresh machine for a user-interface test, with its desktop, scripted user and ui.log.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/standin/desktop.h"
#include "platform/standin/host_io.h"
#include "platform/standin/scripted_user.h"
#include "platform/ui.h"
#include "tests/support/test_machine.h"

namespace plat::standin {

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(std::string_view machineIni = tolvane::test::kDefaultMachineIni)
      : machine_(machineIni) {}

  Desktop& ui() { return static_cast<Desktop&>(machine_->ui()); }
  Kernel& kernel() { return machine_->kernel(); }

  void Script(std::string_view text) {
    std::string error;
    ASSERT_TRUE(ui().scriptedUser().Add(text, error)) << error;
  }

  std::string ReadLog(std::string_view name) {
    std::string text;
    ReadHostFile(machine_.folder() + "/log/" + std::string(name), text);
    return text;
  }

  /// Starts a host thread as a thread of the machine, reserved before it begins.
  std::thread StartMachineThread(std::function<void()> body) {
    Kernel& k = kernel();
    std::uint32_t id = k.ReserveThread();
    return std::thread([&k, id, body = std::move(body)] {
      Kernel::ThreadScope scope(k, id, true);
      body();
    });
  }

  /// Takes and dispatches every message waiting for the calling thread.
  void PumpMessages() {
    Msg message;
    while (ui().PeekMessage(message, HWnd::kNone, 0, 0, pm::kRemove)) {
      ui().TranslateMessage(message);
      ui().DispatchMessage(message);
    }
  }

  tolvane::test::TestMachine machine_;
};

}  // namespace plat::standin
