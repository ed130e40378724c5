// INI text as Windows profile files hold it, edited line by line so that everything the
// edit does not touch (comments, blank lines, line ends, order, case) stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exported.h"

namespace plat::standin {

class TV_PLATFORM_API IniText {
 public:
  struct Options {
    /// Cut a value at a `;` that follows a blank (the machine's own files allow such notes).
    bool inlineComments = false;
    /// Line end of lines added to a file that has none yet.
    std::string_view newline = "\r\n";
  };

  IniText() = default;
  explicit IniText(std::string_view text);
  IniText(std::string_view text, Options options);
  IniText(std::string_view text, bool inlineComments)
      : IniText(text, Options{inlineComments, "\r\n"}) {}

  /// The value of the first `key` of the first `section` (names without regard to case,
  /// blanks trimmed, one pair of surrounding quotes stripped); nullopt when there is none.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  /// Replaces the value of the first such key, or adds the key at the end of its section (the
  /// section at the end of the text when it is missing).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  /// Adds an empty section at the end of the text when there is none of that name.
  void AddSection(std::string_view section);
  /// Removes the first such key; false when there was none.
  bool Delete(std::string_view section, std::string_view key);
  /// Removes a whole section (every section of that name); false when there was none.
  bool DeleteSection(std::string_view section);
  /// Names of the sections, in order, as written.
  std::vector<std::string> Sections() const;
  /// Keys of the first section of that name, in order, as written, duplicates included.
  std::vector<std::string> Keys(std::string_view section) const;

  std::string Text() const;

 private:
  struct Line {
    std::string text;
    std::string end;  // the line end that followed it ("\r\n", "\n", or empty at the end)
  };
  struct Range {
    std::size_t header;  // index of the [section] line
    std::size_t end;     // one past its last line
  };
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
  std::string NewlineForAdd() const;

  std::vector<Line> lines_;
  Options options_;
};

/// Names compare without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view text);

}  // namespace plat::standin
