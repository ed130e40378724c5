/*
 * Turns checkpoint numbers into compact list text. ListItems groups ascending numbers into items,
 * and AppendNumberList joins them with ", " and cuts them to the length limit. CFX_AddCpsToMsg
 * gathers the numbers of matching records from the list, sorts them and hands them to
 * AppendNumberList.
 */
#include "monitor/checkpoint_list_text.h"

#include <algorithm>
#include <string_view>

#include "cfx.h"
#include "frame/text_format.h"

namespace cfx {
namespace {

constexpr std::string_view kSeparator = ", ";
constexpr std::string_view kCut = "...";

/// The items of the list: "first-last" for a run of three or more, else each number alone.
std::vector<std::string> ListItems(const std::vector<std::int32_t>& numbers) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    // Comparing in 64 bits keeps numbers[last] + 1 from overflowing when a number is the int32
    // maximum.
    while (last + 1 < numbers.size() &&
           static_cast<std::int64_t>(numbers[last + 1]) == numbers[last] + std::int64_t{1}) {
      ++last;
    }
    // last - i is the run length minus one: 3,4,5 gives 2 and becomes "3-5", while 7,8 gives 1 and
    // is written as "7" and then "8".
    if (last - i >= 2) {
      items.push_back(Format("%d-%d", numbers[i], numbers[last]));
      i = last + 1;
    } else {
      items.push_back(Format("%d", numbers[i]));
      ++i;
    }
  }
  return items;
}

}  // namespace

void AppendNumberList(std::string& text, const std::vector<std::int32_t>& numbers,
                      std::size_t maxLength) {
  const std::vector<std::string> items = ListItems(numbers);
  std::string list;
  for (const std::string& item : items) {
    list.append(list.empty() ? std::string_view{} : kSeparator).append(item);
  }
  if (text.size() + list.size() <= maxLength) {
    text += list;
    return;
  }
  // As many items as leave room for the cut mark behind them.
  list.clear();
  for (const std::string& item : items) {
    const std::size_t separator = list.empty() ? 0 : kSeparator.size();
    // Each item taken must leave room for ", ..." behind it, so the cut mark still fits after the
    // last item taken.
    if (text.size() + list.size() + separator + item.size() + kSeparator.size() + kCut.size() >
        maxLength) {
      break;
    }
    list.append(list.empty() ? std::string_view{} : kSeparator).append(item);
  }
  list.append(list.empty() ? std::string_view{} : kSeparator).append(kCut);
  if (text.size() + list.size() <= maxLength) text += list;
}

std::int32_t CFX_AddCpsToMsg(LibraryState& state, std::string& text, std::uint32_t mask,
                             std::size_t maxLength) {
  std::vector<std::int32_t> numbers;
  for (const CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
    if ((r->flags & CPTF_REMOVED) == 0 && (r->flags & mask) != 0) numbers.push_back(r->number);
  }
  if (numbers.empty()) return 0;
  // Runs are found only between neighbours, so the numbers must be ascending whatever order the
  // list holds them in.
  std::sort(numbers.begin(), numbers.end());
  AppendNumberList(text, numbers, maxLength);
  return static_cast<std::int32_t>(numbers.size());
}

}  // namespace cfx
