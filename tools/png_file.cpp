/*
 * Builds a PNG picture in memory and writes it out in one go. The pixels are laid out as rows of
 * bytes, packed by zlib into a single IDAT chunk, and framed by the IHDR and IEND chunks; nothing
 * is written to the path when the packing fails.
 */
#include "png_file.h"

#include <zlib.h>

#include <fstream>
#include <string>

namespace lf {

namespace {

// The highest byte goes first, as PNG wants its numbers: 300 becomes 00 00 01 2C.
void putBigEndian(std::string* bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes->push_back(static_cast<char>((value >> shift) & 0xff));
  }
}

// One chunk: its length, type, data and the CRC of type and data.
void putChunk(std::string* file, const char* type, const std::string& data) {
  // The length counts the data alone, without type and CRC, so an empty chunk has length 0 and
  // takes 12 bytes.
  putBigEndian(file, static_cast<uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  file->append(typed);
  putBigEndian(file, static_cast<uint32_t>(
                         crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                               static_cast<uInt>(typed.size()))));
}

}  // namespace

bool writePng(const std::filesystem::path& path,
              const std::vector<uint32_t>& pixels, int width, int height) {
  // Each row starts with its filter type, 0: the bytes as they are.
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      // The caller must supply at least width * height pixels; the index is not checked.
      const uint32_t rgb = pixels[static_cast<size_t>(y * width + x)];
      // Each cast keeps the low 8 bits: 0x123456 gives 12, 34, 56, and bits above the 24 are
      // dropped.
      raw.push_back(static_cast<char>(rgb >> 16));
      raw.push_back(static_cast<char>(rgb >> 8));
      raw.push_back(static_cast<char>(rgb));
    }
  }
  // Room for the worst case; compress2 then sets size to the bytes really used, and packed is cut
  // to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  packed.resize(size);

  std::string header;
  putBigEndian(&header, static_cast<uint32_t>(width));
  putBigEndian(&header, static_cast<uint32_t>(height));
  // The explicit length is needed because the literal holds zero bytes, at which a plain
  // conversion would stop. With the two sizes the header comes to 13 bytes.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string file = "\x89PNG\r\n\x1a\n";
  putChunk(&file, "IHDR", header);
  putChunk(&file, "IDAT", packed);
  putChunk(&file, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out << file;
  return static_cast<bool>(out);
}

}  // namespace lf
