/*
 * Answers each waiting box from script lines. Idle takes the first unused line that matches, keeps
 * that line's progress per box in active_, and hands out one action per call: it pauses for waits
 * and presses the default button when the line pressed none. ProgressChanged instead fires lines
 * with a progress threshold as input queued on the dialog. All reads and changes of lines_,
 * active_ and the unscripted run happen under mutex_, and the lock is released before any action
 * reaches a box.
 */
#include "platform/standin/scripted_user.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/standin/desktop.h"
#include "platform/standin/host_io.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/ui_transcript.h"

namespace plat::standin {

ScriptedUser::ScriptedUser(Desktop& desktop) : desktop_(desktop), hands_(desktop) {}

bool ScriptedUser::Add(std::string_view text, std::string& error) {
  std::lock_guard guard(mutex_);
  // Numbering goes on from the last line already held, so a second script's lines are numbered
  // after the first's. Active entries keep indexes into lines_, and these stay valid while this
  // appends.
  return ParseScript(text, lines_.empty() ? 0 : lines_.back().number, lines_, error);
}

bool ScriptedUser::Load(const std::string& hostPath, std::string& error) {
  std::string text;
  if (!ReadRegularHostFile(hostPath, kMaxScriptBytes, text, error)) return false;
  if (!Add(text, error)) {
    error = hostPath + " " + error;
    return false;
  }
  return true;
}

std::vector<std::string> ScriptedUser::UnusedLines() {
  std::lock_guard guard(mutex_);
  std::vector<std::string> unused;
  for (const ScriptLine& line : lines_) {
    if (!line.used) unused.push_back(line.source);
  }
  return unused;
}

bool ScriptedUser::Matches(const ScriptLine& line, const std::vector<std::string>& texts) const {
  // `*` matches even a box with no text; otherwise a single text containing the match, ignoring
  // case, is enough.
  if (line.match == "*") return true;
  for (const std::string& text : texts) {
    if (ContainsNoCase(text, line.match)) return true;
  }
  return false;
}

void ScriptedUser::Closed(HWnd box) {
  std::lock_guard guard(mutex_);
  auto it = active_.find(box);
  if (it == active_.end()) return;
  const ScriptLine& line = lines_[it->second.line];
  // A line cut short is only noted: it stays used and is not offered to another box.
  if (it->second.next < line.actions.size()) {
    hands_.Note("  ! closed before the rest of script line " + std::to_string(line.number));
  }
  active_.erase(it);
}

IdleAnswer ScriptedUser::Idle(HWnd box) {
  std::vector<std::string> texts = BoxTexts(desktop_, box);
  std::unique_lock guard(mutex_);
  for (;;) {
    auto it = active_.find(box);
    // With no line at work on this box, the first unused line without a progress threshold that
    // matches is taken, so script order decides between lines that fit.
    if (it == active_.end()) {
      std::size_t found = lines_.size();
      for (std::size_t i = 0; i < lines_.size() && found == lines_.size(); ++i) {
        if (!lines_[i].used && !lines_[i].progressAt && Matches(lines_[i], texts)) found = i;
      }
      if (found == lines_.size()) {
        guard.unlock();
        return Unscripted(box, texts);
      }
      lines_[found].used = true;
      // A scripted answer breaks any run of unscripted boxes.
      unscripted_.Reset();
      it = active_.emplace(box, Active{found, 0, false, std::nullopt}).first;
      hands_.Note("  > script line " + std::to_string(lines_[found].number) + ": " +
                  lines_[found].source);
    }
    Active& active = it->second;
    // A wait under way answers nothing until its deadline, which goes back with the answer; once
    // the deadline has passed, the line goes on.
    if (active.waitUntil) {
      if (desktop_.NowMs() < *active.waitUntil) return IdleAnswer{false, active.waitUntil};
      active.waitUntil.reset();
    }
    const ScriptLine& line = lines_[active.line];
    // Once all actions are done, a line that pressed a button is finished and the box goes round
    // the loop to another line. A line that pressed nothing makes the hands press the default
    // button, outside the lock.
    if (active.next == line.actions.size()) {
      bool pressed = active.pressed;
      active_.erase(it);
      if (pressed) continue;  // the box still waits after its line: the next line answers
      guard.unlock();
      hands_.PressDefault(box);
      return IdleAnswer{true, std::nullopt};
    }
    // next advances before the lock is released, so a later call for this box does not repeat the
    // action.
    ScriptAction action = line.actions[active.next++];
    if (action.kind == ScriptAction::Kind::kWait) {
      // A wait is stored as a deadline rather than slept, so the call returns at once.
      active.waitUntil = desktop_.NowMs() + action.milliseconds;
      hands_.Note("  > wait " + Seconds(action.milliseconds));
      return IdleAnswer{false, active.waitUntil};
    }
    guard.unlock();
    // One action at a time: the box handles what it caused before the next one.
    const bool pressed = Perform(box, action);
    if (pressed) {
      guard.lock();
      // The box may have closed meanwhile (Closed forgot it): only a box still at work on
      // its line remembers the press.
      if (auto still = active_.find(box); still != active_.end()) still->second.pressed = true;
    }
    return IdleAnswer{true, std::nullopt};
  }
}

bool ScriptedUser::Perform(HWnd box, const ScriptAction& action) {
  using Kind = ScriptAction::Kind;
  switch (action.kind) {
    case Kind::kPress:
      // Only a press the hands report as done and the cancel path count as answering the box;
      // every other action returns false.
      return hands_.Press(box, action.button);
    case Kind::kCancelPath:
      hands_.CancelPath(box, false);
      return true;
    case Kind::kCheck:
    case Kind::kUncheck:
      hands_.SetCheck(box, action.id, action.kind == Kind::kCheck);
      break;
    case Kind::kType:
      hands_.Type(box, action.id, action.text);
      break;
    case Kind::kSet:
      hands_.SetText(box, action.id, action.text);
      break;
    case Kind::kPick:
      hands_.Pick(box, action.id, action.text);
      break;
    case Kind::kSpin:
      hands_.Spin(box, action.id, action.clicks);
      break;
    case Kind::kClick:
    case Kind::kDoubleClick:
      hands_.Click(box, action.id, action.text, action.x, action.kind == Kind::kDoubleClick);
      break;
    case Kind::kEject:
    case Kind::kInsert:
      hands_.ChangeDisk(action.drive, action.kind == Kind::kInsert);
      break;
    // Idle turns waits into deadlines before calling Perform, so this sleep is reached only from
    // actions that ProgressChanged queues.
    case Kind::kWait:
      hands_.Note("  > wait " + Seconds(action.milliseconds));
      desktop_.Sleep(action.milliseconds);
      break;
  }
  return false;
}

IdleAnswer ScriptedUser::Unscripted(HWnd box, const std::vector<std::string>& texts) {
  // The box's name and all of its texts form the identity given to the run count.
  std::string identity = BoxName(desktop_, box);
  for (const std::string& text : texts) identity += "\n" + text;
  int run = 0;
  {
    std::lock_guard guard(mutex_);
    run = unscripted_.Count(identity);
  }
  if (run >= kLoopLimit) {
    hands_.Note("  ! the same unscripted box came back " + std::to_string(run) +
                " times in a row: the process ends");
    EndUnscriptedLoop(BoxName(desktop_, box), run);
  }
  if (auto record = desktop_.BoxOf(box)) record->unscripted = true;
  hands_.CancelPath(box, true);
  return IdleAnswer{true, std::nullopt};
}

void ScriptedUser::ProgressChanged(HWnd box, HWnd bar, int position) {
  std::vector<std::string> texts = BoxTexts(desktop_, box);
  std::vector<ScriptAction> actions;
  {
    std::lock_guard guard(mutex_);
    std::size_t found = lines_.size();
    // Takes the first unused progress line whose threshold the bar has reached and whose text
    // matches; a position below every threshold fires nothing.
    for (std::size_t i = 0; i < lines_.size() && found == lines_.size(); ++i) {
      const ScriptLine& line = lines_[i];
      if (!line.used && line.progressAt && position >= *line.progressAt && Matches(line, texts)) {
        found = i;
      }
    }
    if (found == lines_.size()) return;
    lines_[found].used = true;
    // The actions are copied, so the queued input does not read lines_ after the lock is released.
    actions = lines_[found].actions;
    hands_.Note("  > script line " + std::to_string(lines_[found].number) + " at " +
                std::to_string(position) + ": " + lines_[found].source);
  }
  // The input reaches the dialog when its thread next takes messages (its work pumps them),
  // as a click during the work would.
  desktop_.QueueInput(bar, [this, box, actions] {
    for (const ScriptAction& action : actions) {
      // If the box closes part way through, the remaining actions are dropped.
      if (!desktop_.IsWindow(box)) break;
      Perform(box, action);
    }
  });
}

}  // namespace plat::standin
