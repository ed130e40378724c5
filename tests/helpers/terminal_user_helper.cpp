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

#include "platform/front_end.h"
#include "platform/ui.h"
#include "tests/support/test_dialogs.h"

using namespace plat;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: terminal_user_helper <machine folder> <result file>\n");
    return 2;
  }
  std::string error;
  auto machine = plat::front_end::OpenMachine(argv[1], error);
  if (!machine) {
    std::fprintf(stderr, "terminal_user_helper: %s\n", error.c_str());
    return 1;
  }
  std::ofstream result(argv[2]);
  result << "terminal " << (plat::front_end::InstallTerminalUser() ? "yes" : "no") << std::endl;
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

  tolvane::test::Work work;
  work.step = 5;
  work.pauseMs = 200;
  code =
      ui.DialogBoxIndirectParam(tolvane::test::WorkTemplate(true), HWnd::kNone,
                                &tolvane::test::WorkProc, reinterpret_cast<std::intptr_t>(&work));
  result << "progress " << code << " at " << work.lastPosition << std::endl;
  plat::front_end::RemoveTerminalUser();
  result << "done" << std::endl;
  return 0;
}
