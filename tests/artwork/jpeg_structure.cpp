/*
 * Walks a JPEG's marker segments in file order and gathers readable problems instead of stopping
 * at the first. It checks that the file is a plain baseline JFIF: a JFIF APP0 first, one
 * three-component 4:2:0 SOF0 frame of the expected size, one scan, two 8-bit quantisation tables
 * and four Huffman tables. Extra application segments, comments and restart intervals are all
 * reported. Checker keeps counts across segments and judges them only after the walk, and
 * formatProblems returns an empty list for a conforming file.
 */
#include "jpeg_structure.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace artwork_test {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kDqt = 0xDB;
constexpr std::uint8_t kDht = 0xC4;
constexpr std::uint8_t kDri = 0xDD;
constexpr std::uint8_t kCom = 0xFE;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp15 = 0xEF;
constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kRst0 = 0xD0;
constexpr std::uint8_t kRst7 = 0xD7;

constexpr int kJfifLength = 16;
constexpr int kDotsPerInch = 1;
constexpr int kDensity = 96;
constexpr int kComponents = 3;
constexpr std::uint8_t kLumaSampling = 0x22;
constexpr std::uint8_t kChromaSampling = 0x11;
constexpr std::size_t kQuantTables = 2;
constexpr std::size_t kHuffmanTables = 4;
constexpr std::size_t kQuantTableBytes = 64;
constexpr std::size_t kHuffmanCounts = 16;

// The start-of-frame markers other than baseline: each means another coding process.
bool isOtherFrameMarker(std::uint8_t m) { return (m >= 0xC1 && m <= 0xCF) && m != kDht && m != 0xC8 && m != 0xCC; }

// Big-endian: bytes 0x00 0x10 give 16. The caller must ensure at + 1 is inside the buffer.
int be16(const Bytes& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

class Checker {
 public:
  explicit Checker(const Bytes& b) : b_(b) {}

  std::vector<std::string> run() {
    // At least SOI plus one more marker's two bytes are needed.
    if (b_.size() < 4 || b_[0] != kMarkerPrefix || b_[1] != kSoi) {
      problem("does not start with SOI");
      return problems_;
    }
    std::size_t at = 2;
    bool first = true;
    bool ended = false;
    while (at < b_.size()) {
      if (b_[at] != kMarkerPrefix || at + 1 >= b_.size()) {
        problem("expected a marker at byte " + std::to_string(at));
        return problems_;
      }
      const std::uint8_t m = b_[at + 1];
      // A run of 0xFF fill bytes advances one byte at a time, so the last 0xFF is read as the real
      // prefix.
      if (m == kMarkerPrefix) {  // fill byte
        ++at;
        continue;
      }
      if (m == kEoi) {
        ended = true;
        // EOI must be the last two bytes of the file.
        if (at + 2 != b_.size()) problem("data after EOI");
        break;
      }
      // A segment needs its marker plus the two length bytes.
      if (at + 4 > b_.size()) {
        problem("truncated segment");
        return problems_;
      }
      // The length counts its own two bytes but not the marker, so the segment ends at at + 2 +
      // length; the JFIF APP0's 16 leaves a 14-byte body.
      const std::size_t length = static_cast<std::size_t>(be16(b_, at + 2));
      const std::size_t body = at + 4;
      if (length < 2 || at + 2 + length > b_.size()) {
        problem("bad segment length at byte " + std::to_string(at));
        return problems_;
      }
      const std::size_t bodyLength = length - 2;
      // Only an APP0 in first place is parsed as JFIF; an APP0 anywhere later is reported as an
      // extra application segment.
      if (first && m != kApp0) problem("first segment is not the JFIF APP0");
      segment(m, body, bodyLength, first);
      first = false;
      at = body + bodyLength;
      // The scan header is followed by entropy-coded data with no length field, so it is scanned
      // up to the next marker.
      if (m == kSos) at = skipEntropyData(at);
    }
    if (!ended) problem("no EOI at the end");
    if (sofCount_ != 1) problem("expected one baseline SOF0 frame header, found " + std::to_string(sofCount_));
    if (scans_ != 1) problem("expected one scan, found " + std::to_string(scans_));
    // Both the id set and the count must match, so a second table with id 1 gives a count of 3 and
    // is caught.
    if (quantIds_ != std::set<int>{0, 1} || quantCount_ != kQuantTables) {
      problem("expected two quantisation tables, found " + std::to_string(quantCount_));
    }
    // DC and AC tables for luminance (id 0) and chrominance (id 1).
    const std::set<int> kHuffmanIds{0x00, 0x01, 0x10, 0x11};
    if (huffmanIds_ != kHuffmanIds || huffmanCount_ != kHuffmanTables) {
      problem("expected four Huffman tables, found " + std::to_string(huffmanCount_));
    }
    return problems_;
  }

 private:
  void problem(std::string text) { problems_.push_back(std::move(text)); }

  void segment(std::uint8_t m, std::size_t at, std::size_t n, bool first) {
    if (m == kApp0 && first) {
      jfif(at, n);
    } else if (m >= kApp0 && m <= kApp15) {
      problem("extra application segment APP" + std::to_string(m - kApp0));
    } else if (m == kCom) {
      problem("comment segment");
    } else if (m == kDri) {
      problem("restart interval (DRI)");
    } else if (m == kDqt) {
      quantisation(at, n);
    } else if (m == kDht) {
      huffman(at, n);
    } else if (m == kSof0) {
      ++sofCount_;
      frame(at, n);
    } else if (isOtherFrameMarker(m)) {
      ++sofCount_;
      problem("not baseline: frame marker 0x" + hex(m));
      frame(at, n);
    } else if (m == kSos) {
      ++scans_;
      // The first byte of the scan header is its component count.
      if (n < 1 || b_[at] != kComponents) problem("scan does not hold all three components");
    } else {
      problem("unexpected marker 0x" + hex(m));
    }
  }

  void jfif(std::size_t at, std::size_t n) {
    static constexpr std::array<std::uint8_t, 5> kId{'J', 'F', 'I', 'F', 0};
    // The 14-byte body is the identifier (5), version (2), units (1), X and Y density (2 each) and
    // thumbnail width and height (1 each).
    if (n + 2 != kJfifLength || std::memcmp(&b_[at], kId.data(), kId.size()) != 0) {
      problem("APP0 is not a plain JFIF header");
      return;
    }
    if (b_[at + 5] != 1 || b_[at + 6] != 1) {
      problem("JFIF version " + std::to_string(b_[at + 5]) + "." + std::to_string(b_[at + 6]) + ", not 1.01");
    }
    if (b_[at + 7] != kDotsPerInch || be16(b_, at + 8) != kDensity || be16(b_, at + 10) != kDensity) {
      problem("density is not 96 x 96 dots per inch");
    }
    if (b_[at + 12] != 0 || b_[at + 13] != 0) problem("JFIF thumbnail present");
  }

  void quantisation(std::size_t at, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
      // The high nibble is the precision: 0 means 64 one-byte entries, 1 means 64 two-byte
      // entries, so 129 bytes follow the table's id byte instead of 64.
      const std::uint8_t pq = b_[at + i] >> 4;
      if (pq != 0) problem("16-bit quantisation table");
      quantIds_.insert(b_[at + i] & 0x0F);
      ++quantCount_;
      i += 1 + kQuantTableBytes * (pq + 1);
    }
  }

  void huffman(std::size_t at, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
      // The whole byte is kept, class in the high nibble and id in the low, which is why the
      // expected ids are 0x00, 0x01, 0x10 and 0x11.
      huffmanIds_.insert(b_[at + i]);
      ++huffmanCount_;
      std::size_t symbols = 0;
      // Each table is its class/id byte, sixteen code-length counts, then as many symbol bytes as
      // the counts add up to; the inner bound stops the counts at the segment's end.
      for (std::size_t k = 0; k < kHuffmanCounts && i + 1 + k < n; ++k) symbols += b_[at + i + 1 + k];
      i += 1 + kHuffmanCounts + symbols;
    }
  }

  void frame(std::size_t at, std::size_t n) {
    // The frame body is precision (1), height (2), width (2), component count (1), then 3 bytes
    // per component, 15 bytes for three.
    if (n < 6 + 3 * kComponents || b_[at + 5] != kComponents) {
      problem("frame is not three components");
      return;
    }
    if (b_[at] != 8) problem("samples are not 8-bit");
    // Height comes before width in the file; the message prints width x height.
    if (be16(b_, at + 1) != kExpectedHeight || be16(b_, at + 3) != kExpectedWidth) {
      problem("size is " + std::to_string(be16(b_, at + 3)) + " x " + std::to_string(be16(b_, at + 1)));
    }
    struct Component {
      std::uint8_t id, sampling, table;
    };
    constexpr std::array<Component, kComponents> kYCbCr420{
        {{1, kLumaSampling, 0}, {2, kChromaSampling, 1}, {3, kChromaSampling, 1}}};
    for (std::size_t c = 0; c < kComponents; ++c) {
      const std::size_t p = at + 6 + 3 * c;
      if (b_[p] != kYCbCr420[c].id || b_[p + 1] != kYCbCr420[c].sampling || b_[p + 2] != kYCbCr420[c].table) {
        problem("component " + std::to_string(c + 1) + " is not YCbCr 4:2:0 with the usual tables");
      }
    }
  }

  // Entropy-coded data runs to the next marker that is not a stuffed zero; restart
  // markers inside it would mean a restart interval.
  std::size_t skipEntropyData(std::size_t at) {
    while (at + 1 < b_.size()) {
      // 0xFF followed by 0x00 is a stuffed data byte and is passed over.
      if (b_[at] == kMarkerPrefix && b_[at + 1] != 0) {
        const std::uint8_t m = b_[at + 1];
        if (m >= kRst0 && m <= kRst7) {
          problem("restart marker in the scan");
          at += 2;
          continue;
        }
        // Returns the position of the marker's 0xFF so that the main loop reads it next; a 0xFF
        // 0xFF fill byte moves on by one.
        if (m != kMarkerPrefix) return at;
      }
      ++at;
    }
    // With no marker left the walk ends here, and run then reports the missing EOI.
    return b_.size();
  }

  static std::string hex(std::uint8_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Two uppercase digits, for example 0xC2 gives "C2".
    return {kDigits[v >> 4], kDigits[v & 0x0F]};
  }

  // Held by reference, so the checked bytes must outlive the Checker.
  const Bytes& b_;
  std::vector<std::string> problems_;
  int sofCount_ = 0;
  int scans_ = 0;
  std::size_t quantCount_ = 0;
  std::size_t huffmanCount_ = 0;
  std::set<int> quantIds_;
  std::set<int> huffmanIds_;
};

}  // namespace

Bytes readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Throws rather than returning empty, so a missing file is never mistaken for an empty one.
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> formatProblems(const Bytes& jpeg) { return Checker(jpeg).run(); }

}  // namespace artwork_test
