// tolvane tray: the library working by itself, as under the product's tray program, watched
// live: the drives and the newest checkpoints, drawn again whenever the library says they
// changed, until the user ends it (or the machine's clock reaches --until).
#ifndef _WIN32
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cfx.h"
#include "frontend/catalogue.h"
#include "frontend/checkpoint_table.h"
#include "frontend/commands.h"
#include "frontend/drive_table.h"
#include "frontend/held_interrupts.h"
#include "frontend/printable.h"
#include "frontend/units.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "platform/ui.h"
#include "platform/ui_messages.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane tray [--speed N] [--until TIME]\n"
    "\n"
    "Runs as the product's tray program does, for as long as you let it: the library works\n"
    "by itself, taking the checkpoints the schedule asks for and keeping every drive within\n"
    "its limits, and the view of the drives and the newest checkpoints is shown again each\n"
    "time the library says they changed. The library's questions (confirming a discard,\n"
    "the limits dialog) appear at the terminal and take the keyboard while they are open.\n"
    "\n"
    "q and Enter, or Ctrl-C, ends it: the library ends its work first (a question it asks\n"
    "is answered first), so that nothing is left half done.\n"
    "\n"
    "  --speed N      the machine's clock runs N times as fast as the host's (a decimal above\n"
    "                 0, at most 1000000), from where it would start, so that the schedule\n"
    "                 and the space monitor can be watched\n"
    "  --until TIME   ends once the machine's clock reaches TIME, a local time written\n"
    "                 YYYY-MM-DD HH:MM:SS (for scripts and tests)\n"
    "\n"
    "Only while the library works on the checkpoints (a scheduled checkpoint, a discard) does\n"
    "the tray hold the machine's lock on its checkpoints: another tolvane changing them waits\n"
    "for that work, and the library leaves its work for later while another holds the lock.\n";

/// The tray program's window title, by which the library finds it, and the command the library
/// sends it when the user turned the question before a discard off (docs/api.md).
constexpr const char* kTrayTitle = "Vendrel Tolvane";
constexpr std::uint32_t kDiscardWarningOff = 33334;

/// The library's status window, in which it reports what it discarded on its own, and its list.
constexpr const char* kStatusTitle = "Tolvane - Checkpoint Status Update";
constexpr int kStatusList = 1015;

/// How many of the newest checkpoints the view shows.
constexpr std::size_t kNewest = 5;

std::optional<double> Speed(const CommandLine& line) {
  const auto option = line.options.find("speed");
  if (option == line.options.end()) return std::nullopt;
  const char* text = option->second.c_str();
  char* end = nullptr;
  const double speed = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(speed > 0 && speed <= 1e6)) return 0.0;
  return speed;
}

std::string Check(const CommandLine& line) {
  if (std::string wrong = NoOperands(line); !wrong.empty()) return wrong;
  if (std::optional<double> speed = Speed(line); speed && *speed == 0) {
    return "--speed \"" + line.options.at("speed") +
           "\" is not a speed (a decimal above 0, at most 1000000)";
  }
  if (auto until = line.options.find("until");
      until != line.options.end() && !ClockText(until->second)) {
    return "--until \"" + until->second + "\" is not a time of the form YYYY-MM-DD HH:MM:SS";
  }
  return "";
}

/// The machine's local time now, as --until is written.
std::string MachineNow(plat::Machine& machine) {
  const plat::SystemTime now = machine.clock().GetLocalTime();
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{now.year},
                unsigned{now.month}, unsigned{now.day}, unsigned{now.hour}, unsigned{now.minute},
                unsigned{now.second});
  return text;
}

/// The lines of the library's status window while it is open, read from its list (the window
/// belongs to the library's timer thread, which answers when it next takes its messages).
std::vector<std::string> StatusLines(plat::Ui& ui) {
  std::vector<std::string> lines;
  const plat::HWnd window = ui.FindWindow("", kStatusTitle);
  if (window == plat::HWnd::kNone) return lines;
  const std::intptr_t count = ui.SendDlgItemMessage(window, kStatusList, plat::lb::kGetCount, 0, 0);
  for (std::intptr_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::uintptr_t>(i);
    const std::intptr_t length =
        ui.SendDlgItemMessage(window, kStatusList, plat::lb::kGetTextLen, index, 0);
    if (length < 0) break;  // the window went meanwhile
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    ui.SendDlgItemMessage(window, kStatusList, plat::lb::kGetText, index,
                          reinterpret_cast<std::intptr_t>(line.data()));
    line.resize(std::char_traits<char>::length(line.c_str()));
    lines.push_back(Printable(line));
  }
  return lines;
}

/// The view: the machine's time, the drives, the newest checkpoints. Drawn holding the delete
/// and new-checkpoint mutexes, tried without waiting, so that the timer thread frees no
/// record under it; false, and nothing drawn, while the timer thread holds one (its work, or
/// one of its questions, is under way).
bool DrawView(Session& session, bool clearScreen, const std::vector<std::string>& status) {
  if (CFX_GetDelChkptMutex(0) == 0) return false;
  if (CFX_GetNewChkptMutex(0) == 0) {
    CFX_RelDelChkptMutex();
    return false;
  }
  const std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  std::string view = clearScreen ? "\x1b[H\x1b[2J" : "\n";
  view += "Tolvane tray, " + MachineNow(session.machine) + " on the machine's clock\n\n";
  view += DriveTable(session.machine, SpaceOf(checkpoints)) + "\n";
  if (checkpoints.empty()) {
    view += CatalogueText();
  } else {
    const std::vector<CheckpointRecord*> newest(
        checkpoints.begin(),
        checkpoints.begin() + static_cast<std::ptrdiff_t>(std::min(kNewest, checkpoints.size())));
    view += CheckpointTable(newest, checkpoints, SpaceOf(checkpoints).monitored);
    if (checkpoints.size() > newest.size()) {
      view += "(" + std::to_string(checkpoints.size() - newest.size()) + " older: tolvane list)\n";
    }
    view += kMarksLegend;
  }
  CFX_RelNewChkptMutex();
  CFX_RelDelChkptMutex();
  if (!status.empty()) {
    view += "\nThe library's status window (" + std::string(kStatusTitle) + "):\n";
    for (const std::string& line : status) view += "  " + line + "\n";
  }
  Say(view);
  return true;
}

/// Reads the lines that wait on standard input: true when a line "q" came. `open` turns false
/// at the input's end. A terminal is read only while it reads whole lines: while a box of the
/// library is open the terminal user reads it key by key, and the keys are the box's.
bool QuitTyped(bool& open, std::string& pending) {
#ifdef _WIN32
  // The run time cannot look at a console's input without waiting for it: on Windows the tray
  // ends at Ctrl-C or its end time.
  (void)pending;
  open = false;
  return false;
#else
  if (!open) return false;
  termios terminal{};
  if (tcgetattr(STDIN_FILENO, &terminal) == 0 && (terminal.c_lflag & ICANON) == 0) return false;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (poll(&input, 1, 0) > 0) {
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      open = false;
      return false;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string typed = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (typed == "q" || typed == "Q") return true;
    }
  }
  return false;
#endif
}

int Run(Session& session) {
  FrontEndWindow& window = session.library.window();
  plat::Machine& machine = session.machine;
  const std::optional<double> speed = Speed(session.line);
  std::optional<std::string> until;
  if (auto option = session.line.options.find("until"); option != session.line.options.end()) {
    until = option->second;
  }
  // Between two looks the main thread waits on the machine's clock: about 50 ms of host time
  // on a fast clock, a fifth of a second otherwise (on the discrete clock, machine time).
  const std::uint32_t step =
      speed ? static_cast<std::uint32_t>(std::clamp(*speed * 50.0, 1.0, 60'000.0)) : 200;
  const bool atTerminal = session.answers.who() == Answerer::kTerminal;
  bool inputOpen = true;
  std::string typed;

  Say("Tolvane tray: the library works by itself on this machine; q and Enter, or Ctrl-C, ends "
      "it.\n");
  int drawnChanges = -1;
  std::vector<std::string> drawnStatus;
  std::size_t commandsSeen = 0;
  std::string why;
  for (;;) {
    window.PumpMessages();
    std::vector<std::string> status = StatusLines(machine.ui());
    if (window.changes() != drawnChanges || status != drawnStatus) {
      const int changes = window.changes();
      if (DrawView(session, atTerminal, status)) {
        drawnChanges = changes;
        drawnStatus = std::move(status);
      }
    }
    for (; commandsSeen < window.commands().size(); ++commandsSeen) {
      if (window.commands()[commandsSeen] == kDiscardWarningOff) {
        Say(MachineNow(machine) +
            "  the library was told not to ask before discarding for a limit any more\n");
      }
    }
    if (until && MachineNow(machine) >= *until) {
      why = ", the time it was given";
      break;
    }
    if (HeldInterrupts::Take() || QuitTyped(inputOpen, typed)) break;
    machine.threads().Sleep(step);
  }
  // The library's own work ends with it (LibrarySession): CFX_Terminate waits for the timer
  // thread, which gives the checkpoints lock back when its work ends.
  Say("Tolvane tray ended at " + MachineNow(machine) + why + ".\n");
  return kExitSuccess;
}

}  // namespace

Command TrayCommand() {
  Command command;
  command.syntax = {"tray",
                    "tray [--speed N] [--until TIME]",
                    "let the library work by itself and watch it live",
                    kHelp,
                    {{"speed", 0, true}, {"until", 0, true}}};
  command.check = &Check;
  command.holdsInterrupts = true;
  command.windowTitle = kTrayTitle;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
