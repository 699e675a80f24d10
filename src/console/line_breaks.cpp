#include "console/line_breaks.h"

#include <cstdint>
#include <initializer_list>

#include "console/unicode_properties.h"
#include "console/utf8_unit.h"

namespace lf {
namespace {

using C = LineBreakClass;

// No character: before the start or past the end of the text. The rules
// never see XX itself, which LB1 resolves to AL.
constexpr C kNone = C::XX;

// What ICU reads an ill-formed sequence as.
constexpr char32_t kReplacement = 0xFFFD;

bool isOneOf(C c, std::initializer_list<C> classes) {
  for (C one : classes) {
    if (c == one) return true;
  }
  return false;
}

// LB1, with ICU's tailoring: conditional Japanese starters (small kana,
// the prolonged sound mark) are nonstarters.
C resolved(CharProperties properties) {
  switch (properties.lineBreak()) {
    case C::AI:
    case C::SG:
    case C::XX:
      return C::AL;
    case C::SA:
      return properties.mark() ? C::CM : C::AL;
    case C::CJ:
      return C::NS;
    default:
      return properties.lineBreak();
  }
}

// LB9 treats a zero width joiner as a combining mark.
bool isCombining(C c) { return c == C::CM || c == C::ZWJ; }

// The classes that take no combining marks (LB9).
bool takesNoMarks(C c) {
  return isOneOf(c, {C::SP, C::BK, C::CR, C::LF, C::NL, C::ZW});
}

// A character (or ill-formed sequence) of the text: its class as the rules
// see it, its properties and where it lies.
struct Item {
  C cls;
  CharProperties properties;
  int32_t code;
  size_t start;
  size_t end;
};

Item item(Utf8Unit unit, size_t start) {
  const CharProperties properties = charProperties(
      unit.code < 0 ? kReplacement : static_cast<char32_t>(unit.code));
  return {resolved(properties), properties, unit.code, start,
          start + unit.size};
}

Item itemAt(std::string_view text, size_t at) {
  return item(unitAt(text, at), at);
}

Item itemBefore(std::string_view text, size_t end) {
  const Utf8Unit unit = unitBefore(text, end);
  return item(unit, end - unit.size);
}

// A character with the combining marks after it, as the rules see it: the
// class of its base (LB9), AL for marks with no base (LB10).
struct Group {
  C cls;
  Item base;
  size_t start;
};

Group groupBefore(std::string_view text, size_t end) {
  Item last = itemBefore(text, end);
  while (isCombining(last.cls) && last.start > 0) {
    const Item before = itemBefore(text, last.start);
    if (takesNoMarks(before.cls)) break;
    if (!isCombining(before.cls)) return {before.cls, before, before.start};
    last = before;
  }
  return {isCombining(last.cls) ? C::AL : last.cls, last, last.start};
}

// The offset after the character at `at` and its combining marks.
size_t groupEnd(std::string_view text, size_t at) {
  size_t end = itemAt(text, at).end;
  while (end < text.size()) {
    const Item following = itemAt(text, end);
    if (!isCombining(following.cls)) break;
    end = following.end;
  }
  return end;
}

// The class of the character after the one at `at` and its combining
// marks, or kNone at the end of the text.
C classAfter(std::string_view text, size_t at) {
  const size_t end = groupEnd(text, at);
  return end < text.size() ? itemAt(text, end).cls : kNone;
}

// The start of the spaces that end at `end`.
size_t spacesStart(std::string_view text, size_t end) {
  while (end > 0) {
    const Item before = itemBefore(text, end);
    if (before.cls != C::SP) break;
    end = before.start;
  }
  return end;
}

// Whether `group` ends a run of digits and separators that starts with a
// digit: NU (NU | SY | IS)* of LB25.
bool endsNumber(std::string_view text, Group group) {
  while (isOneOf(group.cls, {C::NU, C::SY, C::IS})) {
    if (group.cls == C::NU) return true;
    if (group.start == 0) break;
    group = groupBefore(text, group.start);
  }
  return false;
}

// The number of regional indicators in a row that end with `group`.
size_t regionalIndicatorsBefore(std::string_view text, Group group) {
  size_t count = 0;
  while (group.cls == C::RI) {
    ++count;
    if (group.start == 0) break;
    group = groupBefore(text, group.start);
  }
  return count;
}

bool isHangul(C c) { return isOneOf(c, {C::JL, C::JV, C::JT, C::H2, C::H3}); }

// LB25 in the form of a regular expression, as ICU has it:
//   (PR | PO)? (OP | HY)? IS? NU (NU | SY | IS)* (CL | CP)? (PR | PO)?
// with combining marks after each. Breaks that the rules before it already
// forbid (before HY, IS, SY, CL, CP; after OP) are not looked at again.
bool insideNumber(std::string_view text, Group before, C after, size_t at) {
  const C b = before.cls;
  if (after == C::NU) {
    return isOneOf(b, {C::PR, C::PO, C::HY, C::IS, C::NU}) ||
           (b == C::SY && endsNumber(text, before));
  }
  if (after == C::OP && isOneOf(b, {C::PR, C::PO})) {
    const C next = classAfter(text, at);
    return next == C::NU ||
           (next == C::IS && classAfter(text, groupEnd(text, at)) == C::NU);
  }
  if (isOneOf(after, {C::PR, C::PO})) {
    if (isOneOf(b, {C::CL, C::CP})) {
      return before.start > 0 &&
             endsNumber(text, groupBefore(text, before.start));
    }
    return endsNumber(text, before);
  }
  return false;
}

}  // namespace

bool isLineBreak(std::string_view text, size_t at) {
  if (at >= text.size()) return true;
  const Item next = itemAt(text, at);
  const Item last = itemBefore(text, at);
  C a = next.cls;
  // LB4, LB5, LB6: hard line breaks.
  if (last.cls == C::BK) return true;
  if (last.cls == C::CR) return a != C::LF;
  if (last.cls == C::LF || last.cls == C::NL) return true;
  if (isOneOf(a, {C::BK, C::CR, C::LF, C::NL})) return false;
  // LB7, LB8: before spaces, after a zero width space.
  if (a == C::SP || a == C::ZW) return false;
  const size_t spaces = spacesStart(text, at);
  if (spaces > 0 && itemBefore(text, spaces).cls == C::ZW) return true;
  // LB8a, LB9, LB10.
  if (last.cls == C::ZWJ) return false;
  if (isCombining(a)) {
    if (last.cls != C::SP) return false;
    a = C::AL;
  }
  const Group before = groupBefore(text, at);
  const C b = before.cls;
  // LB11, LB12, LB12a: joiners and glue.
  if (a == C::WJ || b == C::WJ || b == C::GL) return false;
  if (a == C::GL && !isOneOf(b, {C::SP, C::BA, C::HY})) return false;
  // LB13.
  if (isOneOf(a, {C::CL, C::CP, C::EX, C::SY})) return false;
  if (a == C::IS && b != C::SP) return false;
  // LB14 to LB17 look past spaces.
  const C beforeSpaces = spaces == at  ? b
                         : spaces == 0 ? kNone
                                       : groupBefore(text, spaces).cls;
  if (beforeSpaces == C::OP) return false;
  // ICU breaks between a space and a separator only when a digit follows
  // the separator, so that " .5" starts a number.
  if (a == C::IS) return classAfter(text, at) == C::NU;
  if (a == C::OP && beforeSpaces == C::QU) return false;
  if (a == C::NS && isOneOf(beforeSpaces, {C::CL, C::CP})) return false;
  if (a == C::B2 && beforeSpaces == C::B2) return false;
  // LB18, LB19, LB20.
  if (b == C::SP) return true;
  if (a == C::QU || b == C::QU) return false;
  if (a == C::CB || b == C::CB) return true;
  // ICU's tailoring: a hyphen after a break stays with the letters after
  // it, as in "-5" or a Finnish "-kin".
  const bool hyphen = b == C::HY || (b == C::BA && before.base.code == 0x2010);
  if (a == C::AL && hyphen &&
      (before.start == 0 || isLineBreak(text, before.start))) {
    return false;
  }
  // LB21, LB21a, LB21b, LB22.
  if (isOneOf(a, {C::BA, C::HY, C::NS}) || b == C::BB) return false;
  if (isOneOf(b, {C::HY, C::BA}) && before.start > 0 &&
      groupBefore(text, before.start).cls == C::HL) {
    return false;
  }
  if (b == C::SY && a == C::HL) return false;
  if (a == C::IN) return false;
  // LB23, LB23a, LB24: letters, ideographs and numbers with their
  // prefixes and postfixes.
  const bool letterBefore = isOneOf(b, {C::AL, C::HL});
  const bool letterAfter = isOneOf(a, {C::AL, C::HL});
  if ((letterBefore && a == C::NU) || (b == C::NU && letterAfter)) return false;
  if (b == C::PR && isOneOf(a, {C::ID, C::EB, C::EM})) return false;
  if (isOneOf(b, {C::ID, C::EB, C::EM}) && a == C::PO) return false;
  if (isOneOf(b, {C::PR, C::PO}) && letterAfter) return false;
  if (letterBefore && isOneOf(a, {C::PR, C::PO})) return false;
  if (insideNumber(text, before, a, at)) return false;
  // LB26, LB27: Korean syllables.
  if (b == C::JL && isOneOf(a, {C::JL, C::JV, C::H2, C::H3})) return false;
  if (isOneOf(b, {C::JV, C::H2}) && isOneOf(a, {C::JV, C::JT})) return false;
  if (isOneOf(b, {C::JT, C::H3}) && a == C::JT) return false;
  if (isHangul(b) && a == C::PO) return false;
  if (b == C::PR && isHangul(a)) return false;
  // LB28, LB29, LB30: letters, and parentheses that are not East Asian.
  if (letterBefore && letterAfter) return false;
  if (b == C::IS && letterAfter) return false;
  if ((letterBefore || b == C::NU) && a == C::OP &&
      !next.properties.eastAsianFullWideOrHalf()) {
    return false;
  }
  if (b == C::CP && !before.base.properties.eastAsianFullWideOrHalf() &&
      (letterAfter || a == C::NU)) {
    return false;
  }
  // LB30a: regional indicators in pairs.
  if (b == C::RI && a == C::RI) {
    return regionalIndicatorsBefore(text, before) % 2 == 0;
  }
  // LB30b: an emoji base, or a pictograph still unassigned, with its
  // modifier.
  if (a == C::EM &&
      (b == C::EB || before.base.properties.unassignedPictographic())) {
    return false;
  }
  // LB31.
  return true;
}

}  // namespace lf
