/*
 * Checks KeyDecoder against tables that pair the bytes a terminal sends with the key presses they
 * must give. A row's bytes go through a new decoder, either in one read or one byte at a time, and
 * what is still held at the end is finished by a call to `timeout`, so no clock takes part. Both
 * the decoded and the expected presses are then turned into text and compared. A second table puts
 * a terminal's answer to the key protocol queries before the keys, because that answer changes
 * what a later ESC means. The remaining tests follow `holding` and `escapeIsItsOwnKey` between
 * feeds, and decoding with UTF-8 off.
 */
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lf {
namespace {

// A press that yields a character. The number alone does not identify a key: `ch(3)` is Ctrl-C,
// while `sc(3)` is Ctrl-@.
Key ch(uint8_t code) { return charKey(code); }
// A press that yields no character, told by its PC scan code: "\x1b[A" must give `sc(72)`, cursor
// up.
Key sc(uint8_t code) { return scanKey(code); }

// Takes the whole string as a single read. The decoder is local, so neither a half-read sequence
// nor a protocol answer carries over from one case to the next.
std::vector<Key> decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  std::vector<Key> presses;
  decoder.feed(bytes, &presses);
  // Stands for the escape delay running out after the last byte. Without it "\x1b" alone would
  // stay held and give no press instead of `ch(27)`.
  if (decoder.holding()) decoder.timeout(&presses);
  return presses;
}

// As `decode`, with every byte a read of its own.
std::vector<Key> decodeByteByByte(std::string_view bytes) {
  KeyDecoder decoder(true);
  std::vector<Key> presses;
  // The length is given because `byte` is no terminated string and may itself be 0, as in the
  // Ctrl-@ case. The view points at the loop variable, so it is good for this one call, and
  // whatever a sequence needs later must be kept in the decoder. No timeout runs between bytes,
  // since that would end a sequence after its ESC.
  for (char byte : bytes) decoder.feed(std::string_view(&byte, 1), &presses);
  if (decoder.holding()) decoder.timeout(&presses);
  return presses;
}

// Text makes a failed comparison readable, with brackets marking where one press ends. Two keys
// count as different here only where their `<<` prints them differently.
std::string show(const std::vector<Key>& presses) {
  std::ostringstream text;
  for (Key p : presses) text << "[" << p << "]";
  return text.str();
}

// One row of a table: the bytes sent and the presses they must give, in order.
struct Case {
  const char* name;
  // A std::string, since a case may contain a zero byte or be put together at run time. In the
  // tables a hex digit after an escape starts a new literal: "\x1ba" would be read as one overlong
  // escape, not as ESC and "a".
  std::string bytes;
  // Empty when the bytes must give no press at all, as for the smiley.
  std::vector<Key> expected;
};

// What terminals send for each key; ESC-started bytes at the end of a case
// are finished by the escape delay.
const Case kCases[] = {
    {"Enter CR", "\r", {ch(13)}},
    {"Enter LF", "\n", {ch(13)}},
    {"Backspace DEL", "\x7f", {ch(8)}},
    {"Backspace BS", "\b", {ch(8)}},
    {"Tab", "\t", {ch(9)}},
    {"Esc alone", "\x1b", {ch(27)}},
    {"Ctrl-A", "\x01", {ch(1)}},
    {"Ctrl-C is a character", "\x03", {ch(3)}},
    {"Ctrl-Z is a character", "\x1a", {ch(26)}},
    {"Ctrl-@", std::string(1, '\0'), {sc(3)}},
    {"printable", " a~", {ch(32), ch('a'), ch('~')}},
    {"up CSI", "\x1b[A", {sc(72)}},
    {"down SS3", "\x1bOB", {sc(80)}},
    {"left CSI", "\x1b[D", {sc(75)}},
    {"left SS3", "\x1bOD", {sc(75)}},
    {"right SS3", "\x1bOC", {sc(77)}},
    {"home CSI H", "\x1b[H", {sc(71)}},
    {"home SS3 H", "\x1bOH", {sc(71)}},
    {"home VT220", "\x1b[1~", {sc(71)}},
    {"home rxvt", "\x1b[7~", {sc(71)}},
    {"end CSI F", "\x1b[F", {sc(79)}},
    {"end VT220", "\x1b[4~", {sc(79)}},
    {"end rxvt", "\x1b[8~", {sc(79)}},
    {"page up", "\x1b[5~", {sc(73)}},
    {"page down", "\x1b[6~", {sc(81)}},
    {"insert", "\x1b[2~", {sc(82)}},
    {"delete", "\x1b[3~", {sc(83)}},
    {"F1 SS3", "\x1bOP", {sc(59)}},
    {"F4 SS3", "\x1bOS", {sc(62)}},
    {"F1 VT220", "\x1b[11~", {sc(59)}},
    {"F1 Linux", "\x1b[[A", {sc(59)}},
    {"F5 Linux", "\x1b[[E", {sc(63)}},
    {"F5", "\x1b[15~", {sc(63)}},
    {"F6", "\x1b[17~", {sc(64)}},
    {"F10", "\x1b[21~", {sc(68)}},
    {"F11", "\x1b[23~", {sc(133)}},
    {"F12", "\x1b[24~", {sc(134)}},
    {"Shift-F1", "\x1b[1;2P", {sc(84)}},
    {"Shift-F1 SS3", "\x1bO2P", {sc(84)}},
    {"Shift-F10", "\x1b[21;2~", {sc(93)}},
    {"Ctrl-F1", "\x1b[1;5P", {sc(94)}},
    {"Ctrl-F10", "\x1b[21;5~", {sc(103)}},
    {"Alt-F1", "\x1b[1;3P", {sc(104)}},
    {"Alt-F10", "\x1b[21;3~", {sc(113)}},
    {"Shift-F11", "\x1b[23;2~", {sc(135)}},
    {"Ctrl-F12", "\x1b[24;5~", {sc(138)}},
    {"Alt-F12", "\x1b[24;3~", {sc(140)}},
    {"Shift-Left keeps its code", "\x1b[1;2D", {sc(75)}},
    {"Ctrl-Left", "\x1b[1;5D", {sc(115)}},
    {"Ctrl-Right", "\x1b[1;5C", {sc(116)}},
    {"Alt-Left", "\x1b[1;3D", {sc(155)}},
    {"Alt-Right", "\x1b[1;3C", {sc(157)}},
    {"Alt-Up", "\x1b[1;3A", {sc(152)}},
    {"Alt-Down", "\x1b[1;3B", {sc(160)}},
    {"Ctrl-Up", "\x1b[1;5A", {sc(141)}},
    {"Meta-Left counts as Alt", "\x1b[1;9D", {sc(155)}},
    {"Ctrl-Alt-Left: Alt wins", "\x1b[1;7D", {sc(155)}},
    {"Ctrl-Home", "\x1b[1;5H", {sc(119)}},
    {"Ctrl-End", "\x1b[1;5F", {sc(117)}},
    {"Ctrl-PgUp", "\x1b[5;5~", {sc(132)}},
    {"Ctrl-PgDn", "\x1b[6;5~", {sc(118)}},
    {"Ctrl-Insert", "\x1b[2;5~", {sc(146)}},
    {"Alt-Delete", "\x1b[3;3~", {sc(163)}},
    {"rxvt Shift-Up", "\x1b[a", {sc(72)}},
    {"rxvt Ctrl-Left", "\x1bOd", {sc(115)}},
    {"rxvt Ctrl-Delete", "\x1b[3^", {sc(147)}},
    {"rxvt Shift-Insert", "\x1b[2$", {sc(82)}},
    {"Shift-Tab", "\x1b[Z", {sc(15)}},
    {"keypad 4 is cursor left", "\x1bOt", {sc(75)}},
    {"keypad 6 is cursor right", "\x1bOv", {sc(77)}},
    {"keypad 0 types 0", "\x1bOp", {ch('0')}},
    {"keypad 9 types 9", "\x1bOy", {ch('9')}},
    {"keypad Enter", "\x1bOM", {ch(13)}},
    {"keypad minus", "\x1bOm", {ch('-')}},
    {"Alt-Q", "\x1bq", {sc(16)}},
    {"Alt-P", "\x1bp", {sc(25)}},
    {"Alt-A",
     "\x1b"
     "a",
     {sc(30)}},
    {"Alt-L", "\x1bl", {sc(38)}},
    {"Alt-Z", "\x1bz", {sc(44)}},
    {"Alt-M", "\x1bm", {sc(50)}},
    {"Alt-Shift-X", "\x1bX", {sc(45)}},
    {"Alt-O alone", "\x1bO", {sc(24)}},
    {"Alt-[ alone", "\x1b[", {sc(26)}},
    {"Alt-1",
     "\x1b"
     "1",
     {sc(120)}},
    {"Alt-9",
     "\x1b"
     "9",
     {sc(128)}},
    {"Alt-0",
     "\x1b"
     "0",
     {sc(129)}},
    {"Alt-Backspace", "\x1b\x7f", {sc(14)}},
    {"Alt-Enter", "\x1b\r", {sc(28)}},
    {"Ctrl-Alt-A", "\x1b\x01", {sc(30)}},
    {"Esc then a key without Alt form", "\x1b!", {ch(27), ch('!')}},
    {"Esc Esc", "\x1b\x1b", {ch(27), ch(27)}},
    {"UTF-8 e acute", "\xc3\xa9", {ch(130)}},
    {"UTF-8 sharp s", "\xc3\x9f", {ch(225)}},
    {"UTF-8 double line", "\xe2\x95\x90", {ch(205)}},
    {"UTF-8 without a code is dropped",
     "\xe2\x82\xac"
     "a",
     {ch('a')}},
    {"UTF-8 smiley is no Ctrl-A", "\xe2\x98\xba", {}},
    {"UTF-8 broken by ASCII",
     "\xc3"
     "a",
     {ch('a')}},
    {"stray continuation byte",
     "\x80"
     "b",
     {ch('b')}},
    {"unknown CSI dropped", "\x1b[99~x", {ch('x')}},
    {"private CSI dropped", "\x1b[?1;2cx", {ch('x')}},
    {"mouse report dropped", "\x1b[<0;3;4Mx", {ch('x')}},
    {"overlong parameters dropped",
     "\x1b[" + std::string(100, '1') + "~x",
     {ch('x')}},
    {"sequence cut by ESC", "\x1b[1;\x1b[B", {sc(80)}},
    {"sequence cut by a control", "\x1b[1\r", {ch(13)}},
    {"keys in a row",
     "a\x1b[Db\x1bOvc",
     {ch('a'), sc(75), ch('b'), sc(77), ch('c')}},
};

// xterm's modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. In "\x1b[1;7D"
// 7 is thus 1 + 2 + 4, Alt and Ctrl, and the expected `sc(155)` is the Alt form of cursor left.
TEST(KeyDecoderTest, DecodesTheKeysOfTerminals) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(show(decode(c.bytes)), show(c.expected));
  }
}

// A read may end anywhere, so the state has to last from one `feed` to the next: "\x1b[1;5D" comes
// in six feeds and must still be the one press `sc(115)`.
TEST(KeyDecoderTest, SequencesSplitAcrossReadsDecodeTheSame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(show(decodeByteByByte(c.bytes)), show(c.expected));
  }
}

// Takes one decoder through several states; `presses` collects across all the feeds and is
// compared once at the end.
TEST(KeyDecoderTest, HoldsOnlyWhatMayContinue) {
  KeyDecoder decoder(true);
  std::vector<Key> presses;
  decoder.feed("a", &presses);
  EXPECT_FALSE(decoder.holding());
  decoder.feed("\x1b", &presses);
  EXPECT_TRUE(decoder.holding());
  // These are parameters without a final byte, so the sequence stays open until the "D" below
  // makes it Ctrl-Left.
  decoder.feed("[1;5", &presses);
  EXPECT_TRUE(decoder.holding());
  decoder.feed("D", &presses);
  EXPECT_FALSE(decoder.holding());
  // Two bytes of a three-byte character; the ESC fed next cuts it off.
  decoder.feed("\xe2\x95", &presses);
  EXPECT_TRUE(decoder.holding());
  // An incomplete sequence with parameters is dropped at the delay.
  decoder.feed("\x1b[1;", &presses);
  decoder.timeout(&presses);
  EXPECT_FALSE(decoder.holding());
  // Neither the cut-off character nor the unfinished sequence has left a press behind.
  EXPECT_EQ(show(presses), show({ch('a'), sc(115)}));
}

// The flags value 1 is the one that `keyProtocolsOn` pushes; an answer of 0 leaves ESC and a
// letter an Alt key.
constexpr std::string_view kKittyAnswer = "\x1b[?1u";
// Level 2 is what counts here: with "4;1" ESC and a letter is still an Alt key.
constexpr std::string_view kModifyOtherKeysAnswer = "\x1b[>4;2m";
// The answer to the last query, which says nothing about Esc.
constexpr std::string_view kAttributesAnswer = "\x1b[?62;22c";

// What terminals answer to the key protocol queries, then what they send.
const Case kProtocolCases[] = {
    {"kitty: Esc and a letter at once",
     "\x1b[?1u\x1b[27u"
     "c",
     {ch(27), ch('c')}},
    {"kitty: Alt-C", "\x1b[?1u\x1b[99;3u", {sc(46)}},
    {"kitty: Alt-Shift-X", "\x1b[?1u\x1b[120;4u", {sc(45)}},
    {"kitty: Ctrl-A", "\x1b[?1u\x1b[97;5u", {ch(1)}},
    {"kitty: Ctrl-Alt-A", "\x1b[?1u\x1b[97;7u", {sc(30)}},
    {"kitty: Ctrl-@", "\x1b[?1u\x1b[64;5u", {sc(3)}},
    {"kitty: Shift-Tab", "\x1b[?1u\x1b[9;2u", {sc(15)}},
    {"kitty: Alt-Enter", "\x1b[?1u\x1b[13;3u", {sc(28)}},
    {"kitty: Alt-Backspace", "\x1b[?1u\x1b[127;3u", {sc(14)}},
    {"kitty: Shift-Esc is Esc", "\x1b[?1u\x1b[27;2u", {ch(27)}},
    {"kitty: e acute", "\x1b[?1u\x1b[233u", {ch(130)}},
    {"kitty: Alt with a character the PC has no Alt form of",
     "\x1b[?1u\x1b[33;3ux",
     {ch('x')}},
    {"kitty: sub-fields ignored", "\x1b[?1u\x1b[97:65;5:1u", {ch(1)}},
    {"kitty: keypad 4 and 6 are the cursor keys",
     "\x1b[?1u\x1b[57403u\x1b[57405u",
     {sc(75), sc(77)}},
    {"kitty: keypad digits, Enter and Delete",
     "\x1b[?1u\x1b[57406u\x1b[57414u\x1b[57426u",
     {ch('7'), ch(13), sc(83)}},
    {"kitty: other keys of its own dropped", "\x1b[?1u\x1b[57427ux", {ch('x')}},
    {"kitty: legacy keys as before",
     "\x1b[?1u\x1b[13~\x1b[1;3D",
     {sc(61), sc(155)}},
    {"kitty: a bare ESC before a letter is Esc",
     "\x1b[?1u\x1b"
     "c",
     {ch(27), ch('c')}},
    {"modifyOtherKeys: Esc and a letter at once",
     "\x1b[>4;2m\x1b"
     "c",
     {ch(27), ch('c')}},
    {"modifyOtherKeys: Alt-C", "\x1b[>4;2m\x1b[27;3;99~", {sc(46)}},
    {"modifyOtherKeys: Ctrl-A", "\x1b[>4;2m\x1b[27;5;97~", {ch(1)}},
    {"no kitty flags: ESC and a letter is Alt",
     "\x1b[?0u\x1b"
     "c",
     {sc(46)}},
    {"modifyOtherKeys below 2: ESC and a letter is Alt",
     "\x1b[>4;1m\x1b"
     "c",
     {sc(46)}},
    {"only the attributes: ESC and a letter is Alt",
     "\x1b[?62;22c\x1b"
     "c",
     {sc(46)}},
};

// The same "\x1b" and "c" give Esc and "c" after one answer and Alt-C, `sc(46)`, after another, so
// the answer at the start of a row decides the result.
TEST(KeyDecoderTest, TerminalsThatTellEscFromAltTakeEscAsItsOwnKey) {
  for (const Case& c : kProtocolCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(show(decode(c.bytes)), show(c.expected));
    // Even after such an answer an ESC that ends a read must be held, since "[1;3D" may follow and
    // make it Alt-Left.
    EXPECT_EQ(show(decodeByteByByte(c.bytes)), show(c.expected));
  }
}

TEST(KeyDecoderTest, TheAnswersSayWhetherEscIsItsOwnKey) {
  for (auto [answer, own] :
       {std::pair{kKittyAnswer, true}, std::pair{kModifyOtherKeysAnswer, true},
        std::pair{kAttributesAnswer, false}}) {
    // A new decoder for each answer, so that the flag starts out false.
    KeyDecoder decoder(true);
    std::vector<Key> presses;
    EXPECT_FALSE(decoder.escapeIsItsOwnKey());
    decoder.feed(answer, &presses);
    // The message leaves out the leading ESC, so that a terminal showing it does not take it for a
    // control sequence.
    EXPECT_EQ(decoder.escapeIsItsOwnKey(), own) << answer.substr(1);
    // An answer arrives among the key bytes but must not turn into a press.
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(decoder.holding());
  }
}

// With UTF-8 on, the first string would give `ch(130)` before the "x".
TEST(KeyDecoderTest, WithoutUtf8HighBytesAreDropped) {
  EXPECT_EQ(show(decode("\xc3\xa9x", false)), show({ch('x')}));
  // 0x82 is 130, the code page 437 code of e acute, yet a raw high byte is not taken as that
  // character.
  EXPECT_EQ(show(decode("\x82", false)), show({}));
}

}  // namespace
}  // namespace lf
