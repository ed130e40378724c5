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
#include "frontend/units.h"
#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/threads.h"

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
    "Its status window, in which it reports what it discarded on its own, shows under the\n"
    "view while it is open; Ctrl-O presses its OK, which closes it.\n"
    "\n"
    "q and Enter, or Ctrl-C, ends it. A question the library has open then ends unanswered,\n"
    "as Cancel would answer it, so that the library does nothing for it; work under way (a\n"
    "discard, a checkpoint) is finished first, so that nothing is left half done.\n"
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

/// The view: the machine's time, the drives, the newest checkpoints. Made holding the delete
/// and new-checkpoint mutexes, tried without waiting, so that the timer thread frees no record
/// under it; nothing while the timer thread holds one (its work, or one of its questions, is
/// under way).
std::optional<std::string> View(Session& session) {
  if (CFX_GetDelChkptMutex(0) == 0) return std::nullopt;
  if (CFX_GetNewChkptMutex(0) == 0) {
    CFX_RelDelChkptMutex();
    return std::nullopt;
  }
  const std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  std::string view = "Tolvane tray, " + MachineNow(session.machine) + " on the machine's clock\n\n";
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
  return view;
}

/// Without the terminal user, reads the lines that wait on standard input: true when a line
/// "q" came. `open` turns false at the input's end. A terminal is read only while it reads
/// whole lines.
bool QuitLineWaits(bool& open, std::string& pending) {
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

/// Where the view goes: at a terminal the terminal user shows it, with the library's status
/// window under it while that is open (Ctrl-O presses its OK), and reads the line typed;
/// otherwise each view is printed after the one before, with the status window's picture.
class Screen {
 public:
  explicit Screen(bool atTerminal) : atTerminal_(atTerminal) {}

  void Show(const std::string& view) {
    view_ = view;
    if (atTerminal_) {
      ShowAtTerminal();
    } else {
      shownWindows_ = plat::front_end::ModelessWindowsText();
      Say("\n" + view + (shownWindows_.empty() ? "" : "\n" + shownWindows_));
    }
  }
  /// A line of what happened: under the view at a terminal (the newest few), else printed.
  void Note(const std::string& line) {
    if (!atTerminal_) {
      Say(line);
      return;
    }
    notes_.push_back(line);
    if (notes_.size() > kNotesShown) notes_.erase(notes_.begin());
    ShowAtTerminal();
  }
  /// True when the windows under the view changed since it was printed (not at a terminal,
  /// where the terminal user draws them again itself).
  bool WindowsChanged() {
    return !atTerminal_ && plat::front_end::ModelessWindowsText() != shownWindows_;
  }
  /// True when the line "q" was typed.
  bool QuitTyped() {
    if (!atTerminal_) return QuitLineWaits(inputOpen_, pending_);
    std::string line;
    return plat::front_end::ReadTerminalLine(line) == plat::front_end::TerminalLine::kLine &&
           (line == "q" || line == "Q");
  }
  /// The terminal back as it was, with the last view printed there when the library changed
  /// nothing after it (`current`).
  void End(bool current) {
    if (!atTerminal_) return;
    plat::front_end::EndTerminalView();
    std::string last =
        current
            ? view_
            : "The library changed the checkpoints after the last view: tolvane list shows them.\n";
    for (const std::string& note : notes_) last += note;
    Say(last);
  }

 private:
  static constexpr std::size_t kNotesShown = 3;

  void ShowAtTerminal() {
    std::string shown = view_;
    for (const std::string& note : notes_) shown += note;
    plat::front_end::ShowTerminalView(shown + "\nq and Enter, or Ctrl-C, ends it.\n");
  }

  bool atTerminal_;
  std::string view_;
  std::vector<std::string> notes_;
  bool inputOpen_ = true;
  std::string pending_;
  std::string shownWindows_;
};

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
  // The terminal user draws the view where there is one; on a system whose own windows are
  // the screen (Windows), the views are printed as without a terminal.
  Screen screen(session.answers.who() == Answerer::kTerminal &&
                plat::front_end::TerminalAvailable());

  Say("Tolvane tray: the library works by itself on this machine; q and Enter, or Ctrl-C, ends "
      "it.\n");
  int drawnChanges = -1;
  std::size_t commandsSeen = 0;
  std::string why;
  for (;;) {
    window.PumpMessages();
    const bool windowsChanged = screen.WindowsChanged();
    if (window.changes() != drawnChanges || windowsChanged) {
      const int changes = window.changes();
      if (std::optional<std::string> view = View(session)) {
        screen.Show(*view);
        drawnChanges = changes;
      }
    }
    for (; commandsSeen < window.commands().size(); ++commandsSeen) {
      if (window.commands()[commandsSeen] == kDiscardWarningOff) {
        screen.Note(MachineNow(machine) +
                    "  the library was told not to ask before discarding for a limit any more\n");
      }
    }
    if (until && MachineNow(machine) >= *until) {
      why = ", the time it was given";
      break;
    }
    if (HeldInterrupts::Take() || screen.QuitTyped()) break;
    machine.threads().Sleep(step);
  }
  // The library's own work ends first (a question it has open ends unanswered, so that it does
  // nothing more for it); its timer thread gives the checkpoints lock back as its work ends.
  const std::string ended = MachineNow(machine);
  session.library.End();
  window.PumpMessages();  // what the library said while it ended
  screen.End(window.changes() == drawnChanges);
  Say("Tolvane tray ended at " + ended + why + ".\n");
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
