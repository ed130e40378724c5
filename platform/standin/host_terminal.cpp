// The host terminal through termios and ANSI escape sequences: raw mode with the terminal's own
// signal keys kept (Ctrl-C, Ctrl-\ and Ctrl-Z), the alternate screen, and the pictures painted
// line by line where they changed.
#include "platform/standin/host_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace plat::standin {

namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;
// After an escape byte, how long the rest of a sequence may take to come (host ms).
constexpr int kSequenceMs = 25;

// Into and out of the terminal's alternate screen; out shows the cursor again.
constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr std::string_view kGiveScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";

// What the signal handlers need, process-wide. The handlers only use async-signal-safe calls.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> taken{0};    // raw mode and the alternate screen are on
std::atomic<int> resized{0};  // SIGWINCH came
std::atomic<int> resumed{0};  // the process came back from a stop
struct termios saved;         // the terminal as it was; set before `taken`
struct termios raw;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousEnd[std::size(kEndSignals)];
struct sigaction previousStop;
struct sigaction previousResize;

void WriteOut(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    ssize_t n = ::write(kOut, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void RestoreSignals() {
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    ::sigaction(kEndSignals[i], &previousEnd[i], nullptr);
  }
  ::sigaction(SIGTSTP, &previousStop, nullptr);
  ::sigaction(SIGWINCH, &previousResize, nullptr);
}

// Gives the terminal back as it was. Async-signal-safe.
void GiveBack() {
  if (taken.exchange(0) == 0) return;
  WriteOut(kGiveScreen);
  ::tcsetattr(kIn, TCSANOW, &saved);
}

void TakeAgain() {
  taken = 1;  // first, so that a signal from now on gives the terminal back
  ::tcsetattr(kIn, TCSANOW, &raw);
  WriteOut(kTakeScreen);
}

void OnEndSignal(int signal) {
  int error = errno;
  GiveBack();
  // The signal does then what it did before: delivered again once this handler returns.
  RestoreSignals();
  ::raise(signal);
  errno = error;
}

void OnStopSignal(int) {
  int error = errno;
  bool was = taken != 0;
  GiveBack();
  // Stop as the terminal asked, then take the terminal again when the process goes on.
  struct sigaction stop = {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, nullptr);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  struct sigaction again = {};
  again.sa_handler = &OnStopSignal;
  again.sa_flags = SA_RESTART;
  ::sigemptyset(&again.sa_mask);
  ::sigaction(SIGTSTP, &again, nullptr);
  if (was) {
    TakeAgain();
    resumed = 1;
  }
  errno = error;
}

void OnResize(int) {
  resized = 1;
}

// Sets the handler for a signal unless the process ignores it (as under nohup); keeps what
// was there to give back.
void Catch(int signal, void (*handler)(int), struct sigaction& previous) {
  ::sigaction(signal, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_flags = SA_RESTART;
  ::sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  ::sigaction(signal, &action, nullptr);
}

void InstallSignals() {
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    Catch(kEndSignals[i], &OnEndSignal, previousEnd[i]);
  }
  Catch(SIGTSTP, &OnStopSignal, previousStop);
  Catch(SIGWINCH, &OnResize, previousResize);
}

void GiveBackAtExit() {
  if (taken == 0) return;
  GiveBack();
  RestoreSignals();
}

struct ScreenSize {
  int rows = 24;
  int columns = 80;
};

ScreenSize SizeOfScreen() {
  ScreenSize size;
  struct winsize window = {};
  if (::ioctl(kOut, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
  }
  return size;
}

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

class HostTerminal final : public Terminal {
 public:
  ~HostTerminal() override { Hide(); }

  Key ReadKey(int timeoutMs) override {
    if (resized.exchange(0) != 0 || resumed.exchange(0) != 0) {
      repaint_ = true;
      return Key{KeyKind::kRedraw};
    }
    if (std::optional<Key> key = Decoded()) return *key;
    switch (Wait(timeoutMs)) {
      case Ready::kNothing:
        return Key{};
      case Ready::kClosed:
        return Key{KeyKind::kClosed};
      case Ready::kBytes:
        break;
    }
    if (!ReadBytes()) return Key{KeyKind::kClosed};
    if (std::optional<Key> key = Decoded()) return *key;
    if (decoder_.Pending() && Wait(kSequenceMs) == Ready::kBytes) ReadBytes();
    if (std::optional<Key> key = Decoded()) return *key;
    if (std::optional<Key> key = decoder_.Flush()) return *key;
    return Key{};
  }

  void Show(const Picture& picture) override {
    if (taken == 0) Take();
    if (resized.exchange(0) != 0 || resumed.exchange(0) != 0) repaint_ = true;
    ScreenSize screen = SizeOfScreen();
    auto height = static_cast<int>(picture.lines.size());
    int width = height == 0 ? 0 : static_cast<int>(picture.lines.front().size());
    int top = picture.atTop ? 0 : std::max(0, (screen.rows - height) / 2);
    int left = picture.atTop ? 0 : std::max(0, (screen.columns - width) / 2);
    if (top != top_ || left != left_ || picture.lines.size() != shown_.lines.size() ||
        screen.columns != columns_) {
      repaint_ = true;
    }
    if (!repaint_ && picture == shown_) return;
    std::string out;
    if (repaint_) out += "\x1b[0m\x1b[H\x1b[2J";
    bool focusMoved = picture.focusRow != shown_.focusRow ||
                      picture.focusColumn != shown_.focusColumn ||
                      picture.focusWidth != shown_.focusWidth;
    for (int row = 0; row < height && top + row < screen.rows; ++row) {
      const std::string& line = picture.lines[static_cast<std::size_t>(row)];
      bool changed = repaint_ || line != shown_.lines[static_cast<std::size_t>(row)] ||
                     (focusMoved && (row == picture.focusRow || row == shown_.focusRow));
      if (!changed) continue;
      out += MoveTo(top + row, left);
      out += Painted(line, row == picture.focusRow ? picture.focusColumn : -1, picture.focusWidth,
                     screen.columns - left);
    }
    if (picture.cursorRow >= 0 && top + picture.cursorRow < screen.rows &&
        left + picture.cursorColumn < screen.columns) {
      out += MoveTo(top + picture.cursorRow, left + picture.cursorColumn) + "\x1b[?25h";
    } else {
      out += "\x1b[?25l";
    }
    WriteOut(out);
    shown_ = picture;
    top_ = top;
    left_ = left;
    columns_ = screen.columns;
    repaint_ = false;
  }

  void Hide() override {
    if (taken != 0) {
      GiveBack();
      RestoreSignals();
    }
    shown_ = Picture{};
    repaint_ = true;
  }

  int Width() override { return SizeOfScreen().columns; }
  int Height() override { return SizeOfScreen().rows; }

 private:
  enum class Ready { kNothing, kBytes, kClosed };

  static void Take() {
    static bool atExit = false;
    if (!atExit) {
      std::atexit(&GiveBackAtExit);
      atExit = true;
    }
    if (::tcgetattr(kIn, &saved) != 0) return;
    raw = saved;
    // Keys one by one without echo; Ctrl-C, Ctrl-\ and Ctrl-Z keep their signals; no flow
    // control, no translation of Enter.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    InstallSignals();
    TakeAgain();
  }

  // Texts as the screen shows them: anything outside printable ASCII is a '?'. The focused
  // control is shown in reverse video.
  static std::string Painted(const std::string& line, int focusColumn, int focusWidth, int room) {
    std::string out;
    int limit = std::min(static_cast<int>(line.size()), std::max(room, 0));
    for (int i = 0; i < limit; ++i) {
      if (i == focusColumn) out += "\x1b[7m";
      auto c = static_cast<unsigned char>(line[static_cast<std::size_t>(i)]);
      out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
      if (focusColumn >= 0 && i == focusColumn + focusWidth - 1) out += "\x1b[27m";
    }
    return out + "\x1b[0m";
  }

  Ready Wait(int timeoutMs) {
    struct pollfd in = {kIn, POLLIN, 0};
    int n = ::poll(&in, 1, timeoutMs);
    if (n <= 0) return Ready::kNothing;  // nothing, or a signal came (EINTR)
    if (in.revents & POLLIN) return Ready::kBytes;
    return (in.revents & (POLLHUP | POLLERR | POLLNVAL)) ? Ready::kClosed : Ready::kNothing;
  }

  // False when the input has ended.
  bool ReadBytes() {
    char bytes[64];
    for (;;) {
      ssize_t n = ::read(kIn, bytes, sizeof bytes);
      if (n > 0) {
        decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
      return false;
    }
  }

  std::optional<Key> Decoded() {
    std::optional<Key> key = decoder_.Next();
    if (key && key->kind == KeyKind::kRedraw) repaint_ = true;
    return key;
  }

  KeyDecoder decoder_;
  Picture shown_;
  int top_ = -1;
  int left_ = -1;
  int columns_ = 0;
  bool repaint_ = true;
};

}  // namespace

bool HostTerminalAvailable() {
  if (::isatty(kIn) != 1 || ::isatty(kOut) != 1) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

std::shared_ptr<Terminal> OpenHostTerminal() {
  return std::make_shared<HostTerminal>();
}

}  // namespace plat::standin
