// A program for the end-to-end check of the terminal user under a pseudo-terminal: opens the
// machine in the folder given, installs the terminal user when there is a terminal, and shows
// a description dialog (an edit guarded to 20 characters), a Retry/Cancel message box and a
// progress dialog with a Cancel button. What came back is written to the result file, one
// line each, and "done" at the end.
//
//   terminal_user_helper <machine folder> <result file>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/standin/machine.h"
#include "platform/standin/terminal_user.h"
#include "platform/ui.h"
#include "tests/support/description_dialog.h"

using namespace plat;
using tolvane::test::Item;

namespace {

constexpr std::uint32_t kStartWork = 0x0B0C;

Ui& TheUi() {
  return CurrentMachine().ui();
}

std::intptr_t WorkProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  Ui& ui = TheUi();
  auto* position = reinterpret_cast<int*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      ui.PostMessage(dialog, kStartWork, 0, 0);
      return 1;
    case kStartWork:
      for (int at = 0; at <= 100 && *position >= 0; at += 5) {
        ui.SendDlgItemMessage(dialog, 1000, pbm::kSetPos, static_cast<std::uintptr_t>(at), 0);
        *position = at;
        Msg msg;
        while (ui.PeekMessage(msg, HWnd::kNone, 0, 0, pm::kRemove)) ui.DispatchMessage(msg);
        plat::standin::CurrentStandin()->kernel().Sleep(200);
      }
      ui.EndDialog(dialog, *position < 0 ? -1000 : 0);
      return 1;
    case wm::kCommand:
      if (LoWord(wParam) == id::kCancel) *position = -1 - *position;  // stops the work
      return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: terminal_user_helper <machine folder> <result file>\n");
    return 2;
  }
  std::string error;
  auto machine = plat::standin::Machine::Open(argv[1], error);
  if (!machine) {
    std::fprintf(stderr, "terminal_user_helper: %s\n", error.c_str());
    return 1;
  }
  std::ofstream result(argv[2]);
  result << "terminal " << (plat::standin::InstallTerminalUser() ? "yes" : "no") << std::endl;
  Ui& ui = machine->ui();

  tolvane::test::Description description;
  description.guardLimit = 20;
  std::intptr_t code = ui.DialogBoxIndirectParam(
      tolvane::test::DescriptionTemplate("Dialog", false), HWnd::kNone,
      &tolvane::test::DescriptionProc, reinterpret_cast<std::intptr_t>(&description));
  const std::string text = description.buffer.data();
  result << "description " << code << " \"" << text << "\"" << std::endl;

  int answer = ui.MessageBox(HWnd::kNone,
                             "Tolvane is unable to create a checkpoint at this time.\n"
                             "Try closing any open applications and clicking 'Retry'.",
                             "Tolvane", mb::kRetryCancel | mb::kIconExclamation);
  result << "message box " << answer << std::endl;

  DialogTemplate check;
  check.id = 101;
  check.title = "Tolvane - Check Disk";
  check.cx = 200;
  check.cy = 70;
  check.items = {Item(wc::kStatic, 1001, "Checking drive C:", 7, 7, 186, 8),
                 Item(wc::kProgress, 1000, "", 7, 25, 186, 11),
                 Item(wc::kButton, id::kCancel, "Cancel", 75, 49, 50, 14, ws::kTabStop)};
  int position = 0;
  code = ui.DialogBoxIndirectParam(check, HWnd::kNone, &WorkProc,
                                   reinterpret_cast<std::intptr_t>(&position));
  result << "progress " << code << " at " << (position < 0 ? -1 - position : position) << std::endl;
  plat::standin::RemoveTerminalUser();
  result << "done" << std::endl;
  return 0;
}
