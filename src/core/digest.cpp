#include "core/digest.h"

#include <algorithm>
#include <cstring>

namespace {
std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

void Md5::compress(const unsigned char* p) {
    static constexpr std::uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(p[4 * i]) | std::uint32_t(p[4 * i + 1]) << 8 | std::uint32_t(p[4 * i + 2]) << 16 |
               std::uint32_t(p[4 * i + 3]) << 24;
    std::uint32_t aa = a, bb = b, cc = c, dd = d;
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (bb & cc) | (~bb & dd);
            g = i;
        } else if (i < 32) {
            f = (dd & bb) | (~dd & cc);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = bb ^ cc ^ dd;
            g = (3 * i + 5) % 16;
        } else {
            f = cc ^ (bb | ~dd);
            g = (7 * i) % 16;
        }
        const std::uint32_t t = dd;
        dd = cc;
        cc = bb;
        bb = bb + rotl(aa + f + k[i] + m[g], r[i]);
        aa = t;
    }
    a += aa;
    b += bb;
    c += cc;
    d += dd;
}

void Md5::add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    length += n;
    while (n > 0) {
        if (used == 0 && n >= 64) {
            compress(p);
            p += 64;
            n -= 64;
            continue;
        }
        const std::size_t k = std::min(n, 64 - used);
        std::memcpy(block + used, p, k);
        used += k;
        p += k;
        n -= k;
        if (used == 64) {
            compress(block);
            used = 0;
        }
    }
}

std::string Md5::hex() {
    const std::uint64_t bits = length * 8;
    const unsigned char pad = 0x80;
    add(&pad, 1);
    const unsigned char zero = 0;
    while (used != 56) add(&zero, 1);
    unsigned char len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(bits >> (8 * i));
    add(len, 8);
    std::string out;
    static const char* digits = "0123456789abcdef";
    for (std::uint32_t w : {a, b, c, d})
        for (int i = 0; i < 4; ++i) {
            const unsigned byte = (w >> (8 * i)) & 0xff;
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    return out;
}

std::string md5_hex(std::string_view bytes) {
    Md5 m;
    m.add(bytes.data(), bytes.size());
    return m.hex();
}

std::map<std::string, std::string> parse_md5sums(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 35 || line[32] != ' ') continue;
        const std::string_view digest = line.substr(0, 32);
        if (digest.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
        std::size_t p = 33;
        while (p < line.size() && (line[p] == ' ' || line[p] == '*')) ++p;
        if (p >= line.size()) continue;
        std::string path(line.substr(p));
        if (path[0] != '/') path.insert(0, "/");
        // dpkg writes its paths plainly ("usr/share/..."): no folder names to fold.
        out[std::move(path)] = std::string(digest);
    }
    return out;
}
