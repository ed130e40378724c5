/*
 * Splits INI text into lines that each keep their own line end, finds sections and keys by
 * scanning those lines, and edits them in place, so Text() gives back untouched lines byte for
 * byte. A section runs from its header to the next header line. Lookups take the first matching
 * section and key, without regard to case.
 */
#include "platform/standin/ini_text.h"

#include <cctype>
#include <initializer_list>

namespace plat::standin {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

/// "[name]" gives name (trimmed); anything else nullopt.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  // The name lies between the '[' and the first ']', and anything after it is ignored: "[a] ;
  // note" gives "a", and "[a" gives nothing.
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyValue> SplitKeyValue(std::string_view line) {
  std::string_view trimmed = TrimBlanks(line);
  // Comments and headers are never pairs, even when they hold '='; the key is the trimmed text
  // before the first '=', and the value stays untrimmed for CleanValue.
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyValue{TrimBlanks(line.substr(0, eq)), line.substr(eq + 1)};
}

// Concatenates parts (GCC 12 warns falsely about `"[" + std::string(...)` at -O2).
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string CleanValue(std::string_view value, bool inlineComments) {
  if (inlineComments) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A ';' starts a note only at the start or after a blank: with notes on, "a;b" stays whole
      // while "a ;b" gives "a".
      if (value[i] == ';' && (i == 0 || IsBlank(value[i - 1]))) {
        value = value.substr(0, i);
        break;
      }
    }
  }
  value = TrimBlanks(value);
  // Only one matching pair is stripped, after trimming: ` "x y" ` gives `x y`, while `"x'` stays
  // as written.
  if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                            (value.front() == '\'' && value.back() == '\''))) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

IniText::IniText(std::string_view text) : IniText(text, Options{false, "\r\n"}) {}

IniText::IniText(std::string_view text, Options options) : options_(options) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    // The last line gets no end. Text that ends with a newline adds no empty line after it, and
    // empty text gives no lines.
    if (nl == std::string_view::npos) {
      lines_.push_back({std::string(text.substr(pos)), ""});
      break;
    }
    // A '\r' counts as part of the line end only right before '\n'; a lone '\r' stays in the
    // line's text.
    const bool crlf = nl > pos && text[nl - 1] == '\r';
    const std::size_t contentEnd = crlf ? nl - 1 : nl;
    lines_.push_back({std::string(text.substr(pos, contentEnd - pos)), crlf ? "\r\n" : "\n"});
    pos = nl + 1;
  }
}

std::optional<IniText::Range> IniText::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionName(lines_[i].text);
    if (!name || !EqualsNoCase(*name, TrimBlanks(section))) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniText::FindKey(const Range& range, std::string_view key) const {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    auto kv = SplitKeyValue(lines_[i].text);
    if (kv && EqualsNoCase(kv->key, TrimBlanks(key))) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  auto index = FindKey(*range, key);
  if (!index) return std::nullopt;
  return CleanValue(SplitKeyValue(lines_[*index].text)->value, options_.inlineComments);
}

std::string IniText::NewlineForAdd() const {
  for (const auto& line : lines_) {
    // Added lines copy the first line end the text already uses, so a file written with "\n" stays
    // in "\n".
    if (!line.end.empty()) return line.end;
  }
  return std::string(options_.newline);
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string newline = NewlineForAdd();
  std::string keyText = std::string(TrimBlanks(key));
  auto range = FindSection(section);
  if (range) {
    if (auto index = FindKey(*range, key)) {
      Line& line = lines_[*index];
      // The key keeps its written spelling, but blanks around the key and the '=' are dropped, and
      // the value is written as given, without quotes.
      std::string existingKey(SplitKeyValue(line.text)->key);
      line.text = Joined({existingKey, "=", value});
      return;
    }
    // After the last line of the section that is not blank.
    std::size_t at = range->end;
    while (at > range->header + 1 && TrimBlanks(lines_[at - 1].text).empty()) --at;
    // When the line before is the text's last and has no end, it gets one first; otherwise the new
    // pair would join it.
    if (lines_[at - 1].end.empty()) lines_[at - 1].end = newline;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{Joined({keyText, "=", value}), newline});
    return;
  }
  // A missing section is added last, so the pair pushed after it lands inside that section.
  AddSection(section);
  lines_.push_back({Joined({keyText, "=", value}), newline});
}

void IniText::AddSection(std::string_view section) {
  if (FindSection(section)) return;
  std::string newline = NewlineForAdd();
  if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = newline;
  lines_.push_back({Joined({"[", TrimBlanks(section), "]"}), newline});
}

bool IniText::Delete(std::string_view section, std::string_view key) {
  auto range = FindSection(section);
  if (!range) return false;
  auto index = FindKey(*range, key);
  if (!index) return false;
  // Only the first match goes; a duplicate key after it stays, and Get then finds that one.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

bool IniText::DeleteSection(std::string_view section) {
  bool any = false;
  // Each pass searches from the top again, so every section of that name goes, each with its lines
  // up to the next header.
  while (auto range = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    any = true;
  }
  return any;
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> names;
  for (const auto& line : lines_) {
    if (auto name = SectionName(line.text)) names.emplace_back(*name);
  }
  return names;
}

std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  auto range = FindSection(section);
  if (!range) return keys;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    if (auto kv = SplitKeyValue(lines_[i].text)) keys.emplace_back(kv->key);
  }
  return keys;
}

std::string IniText::Text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += line.text;
    text += line.end;
  }
  return text;
}

}  // namespace plat::standin
