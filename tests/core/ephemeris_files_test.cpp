// The ephemeris data files as the program hands them to the library: checked
// once per file identity, served from a mapping that may not kill the program
// when the file is cut short, and the delta T table read by our own reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/delta_t_table.h"
#include "core/digest.h"
#include "core/ephemeris_files.h"
#include "core/mapped_file.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPackagePlanets = "/usr/share/libswe/ephe/sepl_18.se1";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class EphemerisFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("zk_ephe_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!fs::exists(kPackagePlanets)) GTEST_SKIP() << "the data package is not installed";
        good = slurp(kPackagePlanets);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The verdict on `path` with the package digest listed for it.
    std::string fault_of(const fs::path& path, DigestVerdicts& verdicts) {
        const std::map<std::string, std::string> digests{{path.string(), md5_hex(good)}};
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return "cannot open";
        const std::string why = data_file_fault(fd, path.string(), digests, verdicts);
        ::close(fd);
        return why;
    }

    fs::path dir;
    std::string good;
};

}  // namespace

TEST(EphemerisDigest, Md5AndThePackageListAgreeWithDpkg) {
    // RFC 1321's own test values, and a block boundary.
    EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5_hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
    EXPECT_EQ(md5_hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    const auto list = parse_md5sums(
        "728e0c0d609c52f8b23c8cfdd7ac544a  usr/share/libswe/ephe/seas_18.se1\n"
        "not a digest line\n"
        "76235ef7e2365da3e1e4492d5c3f7801  usr/share/libswe/ephe/sepl_18.se1\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at("/usr/share/libswe/ephe/sepl_18.se1"), "76235ef7e2365da3e1e4492d5c3f7801");
}

TEST_F(EphemerisFiles, DamagedCopiesAreRefusedAndNamedForWhatIsWrong) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // part of the verdict; nullptr: accepted
    };
    std::string zeroed_middle = good;
    std::fill(zeroed_middle.begin() + 200000, zeroed_middle.begin() + 204096, '\0');
    std::string no_heading = good;
    no_heading.replace(0, 8, "XXXXXXXX");
    const Case cases[] = {
        {"good", good, nullptr},
        {"one byte short", good.substr(0, good.size() - 1), "дължината му (484054 байта)"},
        {"one byte more", good + "x", "файлът е скъсен или удължен"},
        {"empty", "", "празен е"},
        {"zeroed middle", zeroed_middle, "контролната сума"},
        {"no heading", no_heading, "заглавието му"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / "sepl_18.se1";
        spit(p, c.bytes);
        DigestVerdicts verdicts({});  // a verdict of its own for each copy
        const std::string why = fault_of(p, verdicts);
        if (c.reason)
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        else
            EXPECT_EQ(why, "");
    }
    // Not regular files, and one far larger than any data file: refused
    // before anything is read from them.
    ASSERT_EQ(::mkfifo((dir / "fifo.se1").c_str(), 0600), 0);
    {
        std::ofstream big(dir / "big.se1", std::ios::binary);
    }
    fs::resize_file(dir / "big.se1", 10ull << 30);  // sparse
    fs::create_symlink("/dev/zero", dir / "zero.se1");
    for (const char* name : {"fifo.se1", "zero.se1", "big.se1"}) {
        SCOPED_TRACE(name);
        DigestVerdicts verdicts({});
        const std::string why = fault_of(dir / name, verdicts);
        EXPECT_NE(why.find(std::string(name) == "big.se1" ? "по-голям е" : "не е обикновен файл"),
                  std::string::npos)
            << why;
    }
}

TEST_F(EphemerisFiles, AVerdictIsKeptPerFileIdentityAndABadCacheIsNotBelieved) {
    const fs::path p = dir / "sepl_18.se1";
    const fs::path cache = dir / "cache" / "zodikon" / "ephemeris-digests";
    spit(p, good);
    {
        DigestVerdicts v(cache);
        ASSERT_EQ(fault_of(p, v), "");
    }
    ASSERT_TRUE(fs::is_regular_file(cache));
    const std::string written = slurp(cache);

    // The same bytes zeroed in the middle with size and modification time put
    // back: only a cache that is believed lets it pass, so this shows a later
    // run does not hash again.
    struct stat before {};
    ASSERT_EQ(::stat(p.c_str(), &before), 0);
    std::string zeroed = good;
    std::fill(zeroed.begin() + 300000, zeroed.begin() + 301000, '\0');
    {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.write(zeroed.data(), static_cast<std::streamsize>(zeroed.size()));
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    {
        DigestVerdicts v(cache);
        EXPECT_EQ(fault_of(p, v), "") << "the kept verdict is used";
    }

    // Every cache that cannot be trusted is ignored, so the file is hashed
    // and refused; the cache is then written afresh the next time a file
    // passes.
    struct CacheCase {
        const char* name;
        std::string content;
    };
    std::string flipped = written;
    flipped[flipped.find('\n') + 1] ^= 1;  // one digit of the identity, the end line unchanged
    const CacheCase bad_caches[] = {
        {"missing", ""},
        {"damaged", flipped},
        {"cut short", written.substr(0, written.size() / 2)},
        {"another format", "zodikon ephemeris digests 9\n" + written.substr(written.find('\n') + 1)},
    };
    for (const CacheCase& c : bad_caches) {
        SCOPED_TRACE(c.name);
        fs::remove(cache);
        if (!c.content.empty()) spit(cache, c.content);
        DigestVerdicts v(cache);
        EXPECT_NE(fault_of(p, v).find("контролната сума"), std::string::npos);
    }
    // Another user's cache, even a true one.
    if (::geteuid() == 0) {
        spit(cache, written);
        ASSERT_EQ(::chown(cache.c_str(), 65534, 65534), 0);
        DigestVerdicts v(cache);
        EXPECT_NE(fault_of(p, v).find("контролната сума"), std::string::npos);
    }
    // A stale identity (the file replaced by a good copy) is hashed again,
    // passes, and the cache is rewritten as the user's own.
    fs::remove(p);
    spit(p, good);
    {
        DigestVerdicts v(cache);
        EXPECT_EQ(fault_of(p, v), "");
    }
    struct stat cs {};
    ASSERT_EQ(::lstat(cache.c_str(), &cs), 0);
    EXPECT_EQ(cs.st_uid, ::geteuid());
    DigestVerdicts reread(cache);
    EXPECT_EQ(fault_of(p, reread), "");
}

TEST_F(EphemerisFiles, AMappedFileCutShortGivesAReadErrorNotSigbus) {
    const fs::path p = dir / "sepl_18.se1";
    spit(p, good);
    clear_ephemeris_file_fault();
    FILE* f = open_ephemeris_file(p.c_str());
    ASSERT_NE(f, nullptr);
    char buf[512];
    ASSERT_EQ(std::fread(buf, 1, 16, f), 16u);
    EXPECT_EQ(std::string(buf, 8), "SWISSEPH");
    // Another program cuts the file short while it is mapped.
    fs::resize_file(p, 4096);
    ASSERT_EQ(std::fseek(f, 400000, SEEK_SET), 0);
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 0u);
    EXPECT_TRUE(std::ferror(f));
    EXPECT_NE(ephemeris_file_fault().find(p.string()), std::string::npos) << ephemeris_file_fault();
    EXPECT_NE(ephemeris_file_fault().find("скъсен"), std::string::npos);
    std::fclose(f);
    clear_ephemeris_file_fault();

    // A fault outside our reads still ends the program as it would, with
    // the guard the reads above installed.
    EXPECT_DEATH(
        {
            const int fd = ::open(p.c_str(), O_RDONLY);
            void* m = ::mmap(nullptr, 1 << 20, PROT_READ, MAP_PRIVATE, fd, 0);
            char c = 0;
            c = static_cast<volatile char*>(m)[600000];
            std::printf("%d", c);
        },
        "");
}

TEST_F(EphemerisFiles, FilesThatAreMissingOrNotRegularAreNotOpenedAsData) {
    clear_ephemeris_file_fault();
    errno = 0;
    EXPECT_EQ(open_ephemeris_file((dir / "semo_24.se1").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(ephemeris_file_fault(), "") << "a missing file is the library's business";
    ASSERT_EQ(::mkfifo((dir / "semo_18.se1").c_str(), 0600), 0);
    EXPECT_EQ(open_ephemeris_file((dir / "semo_18.se1").c_str()), nullptr);
    EXPECT_NE(ephemeris_file_fault().find((dir / "semo_18.se1").string()), std::string::npos);
    EXPECT_NE(ephemeris_file_fault().find("не е обикновен файл"), std::string::npos);
    clear_ephemeris_file_fault();
}

TEST(EphemerisDeltaT, TheTableIsCheckedLineByLine) {
    struct Case {
        const char* text;
        const char* checked;  // nullptr: refused
        const char* why;      // part of the reason
    };
    const Case cases[] = {
        {"# Format: year and seconds\n2007 65.15\n\n  # note\n2008 65.46\r\n", "2007 65.150000\n2008 65.460000\n",
         ""},
        {"", "", ""},
        {"Year DeltaT\n2020 69.36\n", nullptr, "ред 1 (\"Year DeltaT\")"},
        {"2020 69.36\n2021 9999999\n", nullptr, "ред 2"},
        {"2020 -9999999\n", nullptr, "3 часа"},
        {"1500 120\n", nullptr, "извън 1620-2100"},
        {"2020 69.36 70\n", nullptr, "не е година и стойност"},
        {"2020 nan\n", nullptr, "не е година и стойност"},
        {"2020\n", nullptr, "не е година и стойност"},
        {"20200 69\n", nullptr, "не е година и стойност"},
        {"2020 69.36 # measured\n", "2020 69.360000\n", ""},
        // A long line is quoted without cutting a letter in two.
        {"xжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж\n", nullptr, "(\"xжжжжжжжжжжжжжжжжжжжжжжжжжжжжж\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const std::optional<std::string> got = check_delta_t_table(c.text, why);
        if (c.checked) {
            ASSERT_TRUE(got.has_value()) << why;
            EXPECT_EQ(*got, c.checked);
        } else {
            EXPECT_FALSE(got.has_value());
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}
