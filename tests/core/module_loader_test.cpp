// What the programs load as modules is looked at before it is loaded: a file
// cut short, something that is not a file, a module of another version.
// ZK_FUZZ_CASES sets how many random cuts are tried besides the fixed ones.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "atlas/backend.h"
#include "core/module_loader.h"
#include "fake_atlas_door.h"

namespace fs = std::filesystem;

namespace {

// Variant 0 is the module that matches this program. 1 differs in version, 2 in table size, 3
// carries no version mark, 4 gives no table and 5 is stamped from an older entry list.
fs::path fake(int variant) { return fs::path(ZK_FAKE_MODULES) / ("libzk_fake_atlas_" + std::to_string(variant) + ".so"); }

// A file that cannot be opened gives an empty string, not an error, so callers have to check the
// size.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

class ModuleLoader : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zk_modules_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The atlas size the module's table gives, or -1 when it is refused.
long loaded_atlas_size(const fs::path& path, std::string& why) {
    const LoadedModule m = load_module_at(path, kAtlasModuleAbi, why);
    // Called even when the load was refused: it must then give null and keep the reason in why,
    // which the tests read afterwards. The cast itself checks nothing and relies on the version
    // and table size having been compared during the load.
    const auto* table = static_cast<const AtlasBackend*>(module_table(m, kAtlasBackendSymbol, why));
    // The call runs code inside the module, so m has to stay in scope until it returns.
    return table ? static_cast<long>(table->atlas_size()) : -1;
}

}  // namespace

TEST_F(ModuleLoader, ACutShortModuleIsRefusedBeforeItIsLoaded) {
    const std::string whole = read_all(fake(0));
    // Keeps the fixed cuts such as 63 and 84 inside the file, and stops size() - 1 from wrapping
    // round if nothing was read.
    ASSERT_GT(whole.size(), 4096u);
    std::string why;
    // The whole module must load first, or the refusals below would prove nothing about the cuts.
    EXPECT_EQ(loaded_atlas_size(fake(0), why), 4242) << why;

    // Empty, inside the file header, inside the program headers, inside the
    // loaded segments, and one byte short (the section table).
    std::vector<std::size_t> cuts = {0, 10, 63, 64 + 20, whole.size() / 3, whole.size() / 2, whole.size() - 1};
    // Text that is not a number becomes 0 through atoi, which leaves just the fixed cuts.
    const char* env = std::getenv("ZK_FUZZ_CASES");
    const int random_cuts = env ? std::atoi(env) : 40;
    // The fixed seed makes a failing cut come up again on the next run with the same module.
    std::mt19937 rng(26);
    // The largest length drawn is one byte less than the whole, because a full copy would load. A
    // length drawn twice does no harm, as each part is removed after its check.
    for (int i = 0; i < random_cuts; ++i)
        cuts.push_back(std::uniform_int_distribution<std::size_t>(0, whole.size() - 1)(rng));
    for (const std::size_t cut : cuts) {
        const fs::path part = dir / ("cut_" + std::to_string(cut) + ".so");
        // The temporary stream is destroyed at the end of this statement, so the part is flushed
        // and closed before the loader opens it. A cut of 0 still creates an empty file.
        std::ofstream(part, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(cut));
        why.clear();
        EXPECT_EQ(loaded_atlas_size(part, why), -1) << "cut at " << cut;
        EXPECT_NE(why.find(part.string() + " е непълен"), std::string::npos) << "cut at " << cut << ": " << why;
        fs::remove(part);
    }
}

TEST_F(ModuleLoader, AnythingButARegularFileIsRefusedWithoutWaiting) {
    const fs::path fifo = dir / "fifo.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.so");
    // Opening a FIFO for reading normally blocks until a writer appears; a folder and a device
    // that never ends are the other kinds tried.
    for (const fs::path& path : {fifo, dir / "folder.so", fs::path("/dev/zero")}) {
        // Should the loader wait for a writer, the writer comes after a while
        // and the test fails instead of hanging.
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::atomic<bool> rescued = false;
        std::thread watchdog([&] {
            std::unique_lock lock(m);
            // The predicate is tested before waiting, so a loader that finishes before this thread
            // gets here is not missed. False means ten seconds passed without done being set.
            if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) return;
            rescued = true;
            // With a reader blocked in open, this succeeds and lets it go on. With no reader,
            // O_NONBLOCK makes it fail at once instead of hanging the watchdog as well.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        std::string why;
        const LoadedModule loaded = load_module_at(path, kAtlasModuleAbi, why);
        {
            // done is read under m by the watchdog, so it is set under the same lock.
            std::lock_guard lock(m);
            done = true;
        }
        cv.notify_one();
        // The thread holds references to m, cv, done and rescued, so it must end before they leave
        // scope at the end of this round.
        watchdog.join();
        EXPECT_FALSE(rescued) << path << ": the loader waited for a writer";
        EXPECT_EQ(loaded.handle, nullptr) << path;
        EXPECT_NE(why.find(path.string() + " не е обикновен файл"), std::string::npos) << path << ": " << why;
    }
}

TEST_F(ModuleLoader, AModuleOfAnotherVersionIsRefusedByName) {
    // The end shared by the messages of variants 1 and 2: what the program expects, whichever of
    // the two numbers differs.
    const std::string expected = std::to_string(kAtlasModuleAbi.version) + " с таблица от " +
                                 std::to_string(kAtlasModuleAbi.table_size) + " байта)";
    const struct {
        int variant;
        std::string says;
    } cases[] = {
        {1, " е модул от друга версия на програмата (версия " + std::to_string(kAtlasModuleAbi.version + 1) +
                " с таблица от " + std::to_string(kAtlasModuleAbi.table_size) + " байта, а програмата очаква версия " +
                expected},
        {2, " е модул от друга версия на програмата (версия " + std::to_string(kAtlasModuleAbi.version) +
                " с таблица от " + std::to_string(kAtlasModuleAbi.table_size + 8) +
                " байта, а програмата очаква версия " + expected},
        {3, " е модул от друга версия на програмата (без означение на версията)"},
        {4, " не дава таблицата на входните си точки"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(loaded_atlas_size(fake(c.variant), why), -1) << c.variant;
        // The whole message is compared, so a change of wording in the loader has to be made here
        // too.
        EXPECT_EQ(why, fake(c.variant).string() + c.says) << c.variant;
    }
    // A module of this version is taken, and its entry points found.
    std::string why;
    const LoadedModule m = load_module_at(fake(0), kAtlasModuleAbi, why);
    ASSERT_NE(m.handle, nullptr) << why;
    EXPECT_EQ(m.path, fake(0));
    EXPECT_NE(module_entry(m, kAtlasBackendSymbol, why), nullptr);
    // A missing entry gives null and a reason naming it, while the module itself stays loaded.
    EXPECT_EQ(module_entry(m, "zk_no_such_entry", why), nullptr);
    EXPECT_EQ(why, fake(0).string() + " няма входната точка zk_no_such_entry");
}

// Door lists as two builds might have them: the stamp follows every entry's
// name, place and type as the compiler sees it, and nothing else.
#define DOOR_BASE(X) X(open, int (*)(const std::string* name)) X(close, void (*)())
// OpenFn is looked up where the list is expanded, so this list works only in a scope that declares
// it, as the test below does.
#define DOOR_SAME_BY_ALIAS(X) X(open, OpenFn) X(close, void (*)())
#define DOOR_RETYPED(X) X(open, long (*)(const std::string* name)) X(close, void (*)())
#define DOOR_PARAMETER_RETYPED(X) X(open, int (*)(const std::string& name)) X(close, void (*)())
#define DOOR_RENAMED(X) X(start, int (*)(const std::string* name)) X(close, void (*)())
#define DOOR_SWAPPED(X) X(close, void (*)()) X(open, int (*)(const std::string* name))
#define DOOR_SHORTER(X) X(open, int (*)(const std::string* name))
#define DOOR_LONGER(X) DOOR_BASE(X) X(flush, void (*)())
#define STAMP(list) ZK_DOOR_HASH(Door, list, module_abi::kSeed)

TEST(ModuleStamp, ChangesWithEveryEntryAndOnlyWithThem) {
    using OpenFn = int (*)(const std::basic_string<char>* other_name);
    EXPECT_EQ(STAMP(DOOR_BASE), STAMP(DOOR_BASE));
    EXPECT_EQ(STAMP(DOOR_SAME_BY_ALIAS), STAMP(DOOR_BASE));
    // Each row changes one thing against DOOR_BASE. The last keeps the list and passes the stamp
    // of another door in place of the seed, so a change in a table handed over shows in the stamp
    // of the door that takes it.
    const struct {
        const char* change;
        std::uint32_t stamp;
    } changed[] = {
        {"an entry retyped", STAMP(DOOR_RETYPED)},
        {"a parameter retyped", STAMP(DOOR_PARAMETER_RETYPED)},
        {"an entry renamed", STAMP(DOOR_RENAMED)},
        {"two entries swapped", STAMP(DOOR_SWAPPED)},
        {"an entry removed", STAMP(DOOR_SHORTER)},
        {"an entry added", STAMP(DOOR_LONGER)},
        {"another door", ZK_DOOR_HASH(OtherDoor, DOOR_BASE, module_abi::kSeed)},
        {"a handed table changed", ZK_DOOR_HASH(Door, DOOR_BASE, ZK_DOOR_HASH(Host, DOOR_SHORTER, module_abi::kSeed))},
    };
    for (const auto& c : changed) EXPECT_NE(c.stamp, STAMP(DOOR_BASE)) << c.change;
    // The atlas's own door and the same door with one entry retyped.
    EXPECT_NE(older::kAtlasModuleAbi.version, kAtlasModuleAbi.version);
    // Retyping an entry leaves the table as large as before, so the size alone could not tell the
    // two apart; the version has to.
    EXPECT_EQ(older::kAtlasModuleAbi.table_size, kAtlasModuleAbi.table_size);
}

TEST_F(ModuleLoader, AModuleStampedFromAnotherListIsRefused) {
    std::string why;
    // The message below names two different versions with one table size, so this refusal rests on
    // the stamp.
    EXPECT_EQ(loaded_atlas_size(fake(5), why), -1);
    const std::string table = " с таблица от " + std::to_string(kAtlasModuleAbi.table_size) + " байта";
    EXPECT_EQ(why, fake(5).string() + " е модул от друга версия на програмата (версия " +
                       std::to_string(older::kAtlasModuleAbi.version) + table + ", а програмата очаква версия " +
                       std::to_string(kAtlasModuleAbi.version) + table + ")");
}

TEST_F(ModuleLoader, TheProgramsAtlasModuleIsTaken) {
    std::string why;
    // The built file is checked by its full path first, so a damaged build shows up separately
    // from a failure of load_module, which gets only the name.
    EXPECT_EQ(module_file_fault(fs::path(ZK_MODULE_BUILD_DIR) / kAtlasModuleName), "");
    const LoadedModule atlas = load_module(kAtlasModuleName, kAtlasModuleAbi, why);
    ASSERT_NE(atlas.handle, nullptr) << why;
    EXPECT_NE(module_table(atlas, kAtlasBackendSymbol, why), nullptr) << why;
}
