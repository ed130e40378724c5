// The bytes a terminal sends, decoded into keys.
#include "platform/standin/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat::standin {
namespace {

std::vector<Key> Decode(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (std::optional<Key> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

TEST(TerminalKeysTest, BytesAreDecodedIntoKeys) {
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  };
  const Key tab{KeyKind::kTab};
  const Key enter{KeyKind::kEnter};
  const Key backspace{KeyKind::kBackspace};
  const Case cases[] = {
      {"a Z~", {CharKey('a'), CharKey(' '), CharKey('Z'), CharKey('~')}},
      {"\t\r\n\x7f\b", {tab, enter, enter, backspace, backspace}},
      {"\x0c\x15\x01\x05",
       {Key{KeyKind::kRedraw}, Key{KeyKind::kClearLine}, Key{KeyKind::kHome}, Key{KeyKind::kEnd}}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD",
       {Key{KeyKind::kUp}, Key{KeyKind::kDown}, Key{KeyKind::kRight}, Key{KeyKind::kLeft},
        Key{KeyKind::kUp}, Key{KeyKind::kLeft}}},
      {"\x1b[Z\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[3~\x1b[5~\x1b[6~",
       {Key{KeyKind::kBackTab}, Key{KeyKind::kHome}, Key{KeyKind::kEnd}, Key{KeyKind::kHome},
        Key{KeyKind::kEnd}, Key{KeyKind::kDelete}, Key{KeyKind::kPageUp}, Key{KeyKind::kPageDown}}},
      // Modifiers on arrows are ignored; unknown sequences and other controls are dropped.
      {"\x1b[1;5C\x1b[15~\x1b[?1u\x02x", {Key{KeyKind::kRight}, CharKey('x')}},
      // Alt with a character; two escapes are Escape and what follows.
      {"\x1bn\x1b\x1b[A", {CharKey('n', true), Key{KeyKind::kEscape}, Key{KeyKind::kUp}}},
      // Characters outside ASCII (UTF-8) are dropped whole.
      {"a\xc3\xa9"
       "b\xe2\x82\xac"
       "c",
       {CharKey('a'), CharKey('b'), CharKey('c')}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    EXPECT_EQ(Decode(decoder), c.keys) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(decoder.Pending());
  }
}

TEST(TerminalKeysTest, ASequenceCutBetweenReadsWaitsForItsRestAndALoneEscapeIsEscape) {
  KeyDecoder decoder;
  decoder.Feed("x\x1b");
  EXPECT_EQ(Decode(decoder), std::vector<Key>{CharKey('x')});
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("[");
  EXPECT_EQ(Decode(decoder), std::vector<Key>{});
  decoder.Feed("3~");
  EXPECT_EQ(Decode(decoder), std::vector<Key>{Key{KeyKind::kDelete}});

  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_EQ(decoder.Flush(), Key{KeyKind::kEscape});
  EXPECT_FALSE(decoder.Pending());

  // A sequence that never ends is dropped; so is half a character.
  decoder.Feed("\x1b[1;");
  EXPECT_EQ(decoder.Flush(), std::nullopt);
  decoder.Feed("\xc3");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_EQ(decoder.Flush(), std::nullopt);
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace plat::standin
