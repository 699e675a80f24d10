#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lf {

/// How lines end: the PC's carriage return and line feed (a Ctrl-Z ends the
/// data), or the host's line feed alone.
enum class LineEnds { Pc, Unix };

/// How bytes stand for characters: one byte each as on the PC (code page
/// 437), or UTF-8.
enum class Encoding { Cp437, Utf8 };

/// The format of one text file.
struct TextFormat {
  LineEnds lineEnds = LineEnds::Pc;
  Encoding encoding = Encoding::Cp437;
  /// The file starts with the UTF-8 byte order mark (never delivered as
  /// text; written again at the start of an output of this format).
  bool byteOrderMark = false;

  /// PC line ends and PC bytes: the PC's reading rules, 255-byte pieces
  /// included, apply unchanged.
  bool isPcText() const {
    return lineEnds == LineEnds::Pc && encoding == Encoding::Cp437;
  }
  bool operator==(const TextFormat&) const = default;
};

/// What the user asked for; an empty field is decided from the input.
struct FormatChoice {
  std::optional<LineEnds> lineEnds;
  std::optional<Encoding> encoding;
  /// The output's line ends; empty: those of the input.
  std::optional<LineEnds> outputLineEnds;
};

/// The longest line that PC line ends read whole; a longer one comes in
/// pieces of this many bytes.
inline constexpr size_t kLongestPcLine = 255;

/// The UTF-8 byte order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// What the first block of an input holds.
enum class FirstBlock {
  /// The input's start up to its first line end, or the whole input.
  Start,
  /// One read of a source that delivers as someone types: a line may still
  /// be on its way.
  TypedSoFar,
};

/// The format of an input from `firstBlock`, the bytes fetched while it was
/// opened, where `choice` leaves it open:
/// - Unix line ends when the block holds more line feeds of their own (not
///   right after a carriage return) than carriage returns, or no line end
///   at all (an empty block included; of a typed block, only one longer
///   than `kLongestPcLine`, as the rest of its line is still to come);
///   otherwise PC line ends;
/// - UTF-8 when the block starts with the byte order mark, or the line ends
///   are Unix, or the block holds at least one valid multi-byte UTF-8
///   sequence and no invalid one (a sequence cut by the block's end is not
///   held against it); otherwise PC bytes.
/// The byte order mark is noted only for UTF-8.
TextFormat detectFormat(std::string_view firstBlock, const FormatChoice& choice,
                        FirstBlock kind = FirstBlock::Start);

/// Whether `detectFormat` judged PC bytes only because `firstBlock` holds
/// nothing but ASCII, with PC line ends and no encoding chosen: the block
/// decides no encoding, and the first byte above 127 further on does
/// (`encodingFrom`). Up to that byte both encodings read alike.
bool encodingLeftOpen(std::string_view firstBlock, const FormatChoice& choice,
                      const TextFormat& detected);

/// The encoding that `window`, the bytes from an input's first byte above
/// 127 on, shows by the rule of `detectFormat`: UTF-8 when they start with
/// valid multi-byte sequences and hold no invalid one, else PC bytes.
Encoding encodingFrom(std::string_view window);

/// Where in `bytes` the first byte above 127 is, before any Ctrl-Z when
/// `ctrlZEnds`; nothing when there is none.
std::optional<size_t> firstHighByte(std::string_view bytes, bool ctrlZEnds);

/// The format an output takes from its job's input: the same, with the line
/// ends that `choice` sets for the output.
TextFormat outputFormatFor(const TextFormat& input, const FormatChoice& choice);

/// The bytes that end a line in `lineEnds`.
inline std::string_view lineEndBytes(LineEnds lineEnds) {
  return lineEnds == LineEnds::Pc ? "\r\n" : "\n";
}

}  // namespace lf
