// A real Jet 3 file for the old-data tests: Debian's fp-units-db ships one
// among its examples, compressed.
#pragma once
#include <cstdio>
#include <string>

inline constexpr const char* kJet3Example = "/usr/share/doc/fp-units-db/3.2.2/examples/odbc/testodbc.mdb.gz";

inline std::string gunzip(const char* file) {
    FILE* in = ::popen((std::string("gzip -dc ") + file).c_str(), "r");
    std::string out;
    char buf[8192];
    std::size_t n;
    while (in && (n = std::fread(buf, 1, sizeof buf, in)) > 0) out.append(buf, n);
    if (in) ::pclose(in);
    return out;
}
