// MD5 (RFC 1321), as the packages list their files' digests, and the
// package lists themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// A digest taken piece by piece, for a file read in blocks.
class Md5 {
public:
    void add(const void* data, std::size_t n);
    // 32 lower-case hex digits.  Ends the digest: nothing may be added after.
    std::string hex();

private:
    void compress(const unsigned char* p);
    std::uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;
    std::uint64_t length = 0;
    unsigned char block[64];
    std::size_t used = 0;
};

// MD5 of a byte string, as 32 lower-case hex digits.
std::string md5_hex(std::string_view bytes);

// The digests a package lists for its files (dpkg's md5sums: "<md5>  <path
// relative to />"), by absolute path.  Lines that are not of that form are
// skipped.
std::map<std::string, std::string> parse_md5sums(std::string_view text);
