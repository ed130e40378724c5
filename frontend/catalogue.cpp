/*
 * Reads the library's checkpoint list into a vector and answers questions about it. Checkpoints
 * walks the list from its head, skipping the head when it is flagged removed, and every other
 * function here takes that vector. FindByNumber looks a record up by number, and CurrentLine
 * follows parent numbers from the head through it. SpaceOf sums each drive's space over all
 * records. NumberList and CheckpointsNamed turn numbers into English text for messages.
 */
#include "frontend/catalogue.h"

#include <cctype>

namespace tolvane {

std::vector<CheckpointRecord*> Checkpoints() {
  std::vector<CheckpointRecord*> checkpoints;
  CheckpointRecord* record = CFX_GetCheckpoints();
  // Only the head is tested for CPTF_REMOVED here; every later record is kept as CFX_GetNextCpt
  // hands it back.
  if (record != nullptr && (record->flags & CPTF_REMOVED) != 0) record = CFX_GetNextCpt(record);
  for (; record != nullptr; record = CFX_GetNextCpt(record)) checkpoints.push_back(record);
  return checkpoints;
}

std::optional<std::int32_t> ParseCheckpointNumber(const std::string& text) {
  // At most nine digits, so the largest value, 999999999, stays below the int32 limit and the sum
  // below never overflows.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int32_t number = 0;
  for (char c : text) {
    // The cast to unsigned char keeps std::isdigit defined for bytes above 127, which would
    // otherwise be negative.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // "0" and "000" both parse to 0 and are refused, while "007" gives 7.
  if (number <= 0) return std::nullopt;
  return number;
}

CheckpointRecord* FindByNumber(const std::vector<CheckpointRecord*>& checkpoints,
                               std::int32_t number) {
  for (CheckpointRecord* record : checkpoints) {
    // This is a linear search, and the first record with that number wins.
    if (record->number == number) return record;
  }
  return nullptr;
}

std::set<std::int32_t> CurrentLine(const std::vector<CheckpointRecord*>& checkpoints) {
  std::set<std::int32_t> line;
  if (checkpoints.empty()) return line;
  // A parent chain that loops back ends where it meets a checkpoint already on the line.
  for (const CheckpointRecord* record = checkpoints.front();
       record != nullptr && line.insert(record->number).second;
       record = FindByNumber(checkpoints, record->parentNumber)) {
  }
  // Example: head 5 has parent 3, 3 has parent 1, and 1's parent has no record. FindByNumber then
  // returns null and the line is {1, 3, 5}.
  return line;
}

CheckpointSpace SpaceOf(const std::vector<CheckpointRecord*>& checkpoints) {
  CheckpointSpace space;
  // The monitored drives come from the head alone; an empty list leaves the default-constructed
  // value.
  if (!checkpoints.empty()) space.monitored = checkpoints.front()->driveSet;
  for (const CheckpointRecord* record : checkpoints) {
    for (std::size_t drive = 0; drive < space.kilobytes.size(); ++drive) {
      // Entries of zero or below add nothing, so a sentinel size such as CFX_SPACE_UNSIZED never
      // lowers or corrupts a total.
      if (record->spaceKB[drive] > 0) {
        space.kilobytes[drive] += static_cast<std::uint64_t>(record->spaceKB[drive]);
      }
    }
  }
  return space;
}

std::string NumberList(const std::vector<std::int32_t>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // For {1, 2, 3}: i=1 adds ", ", and i=2 is the last, so it adds " and ", giving "1, 2 and 3".
    // A single number gets no separator.
    if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

std::string CheckpointsNamed(const std::vector<std::int32_t>& numbers) {
  // The singular is used only for exactly one number; an empty list gives "checkpoints " followed
  // by nothing.
  return (numbers.size() == 1 ? "checkpoint " : "checkpoints ") + NumberList(numbers);
}

std::vector<std::int32_t> Numbers(const std::vector<CheckpointRecord*>& checkpoints) {
  std::vector<std::int32_t> numbers;
  for (const CheckpointRecord* record : checkpoints) numbers.push_back(record->number);
  return numbers;
}

std::string CheckpointsNamed(const std::vector<CheckpointRecord*>& checkpoints) {
  return CheckpointsNamed(Numbers(checkpoints));
}

}  // namespace tolvane
