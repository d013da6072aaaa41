// The atlas's index in the cache folder: built by the first look-up, read by
// the next runs, built anew when it is missing, damaged or of other data.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "atlas/backend/atlas_index.h"
#include "support/batch_program.h"

namespace {

using Image = std::string;

const char* const kQuery = "place\nset frmPlace.txtQuery plov\nprint frmPlace.lstPlaces\n";

class AtlasCache : public BatchProgram {
protected:
    std::filesystem::path cache() const { return dir / "cache"; }
    std::filesystem::path index() const { return cache() / "zodikon" / "atlas.index"; }
    // The query's list, with the cache folder given.
    std::string query(const std::filesystem::path& cache_home) {
        EXPECT_EQ(run(kQuery, "", "timeout 20 env XDG_CACHE_HOME='" + cache_home.string() + "'"), 0) << err;
        return out;
    }
    void write_index(const Image& image) { std::ofstream(index(), std::ios::binary) << image; }
};

atlas_index::Head head_of(const Image& image) {
    atlas_index::Head h;
    std::memcpy(&h, image.data() + atlas_index::kHeadAt, sizeof h);
    return h;
}

std::size_t key_at() { return atlas_index::kHeadAt + sizeof(atlas_index::Head); }

std::size_t entries_at(const Image& image) { return key_at() + (head_of(image).key_size + 7) / 8 * 8; }

// The checksum made to fit again: a file that is whole, of whatever content.
void seal(Image& image) {
    const std::uint64_t sum = atlas_index::checksum(reinterpret_cast<const unsigned char*>(image.data()) + atlas_index::kHeadAt,
                                                    image.size() - atlas_index::kHeadAt);
    std::memcpy(image.data() + atlas_index::kChecksumAt, &sum, sizeof sum);
}

// The first place's shown name ("Пловдив" or "Plovdiv") made another of the
// same length in the index's texts.
void rename_first_place(Image& image, const std::string& name, const std::string& other) {
    const std::size_t at = image.find(name + '\0', entries_at(image));
    ASSERT_NE(at, std::string::npos) << name;
    image.replace(at, other.size(), other);
}

std::string first_name(const std::string& list) { return list.substr(0, list.find(',')); }

// "Бловдив" for "Пловдив", "Blovdiv" for "Plovdiv": the first letter swapped
// for one of the same length.
std::string other_name(const std::string& name) {
    return (name.rfind("П", 0) == 0 ? std::string("Б") + name.substr(std::strlen("П")) : "B" + name.substr(1));
}

TEST_F(AtlasCache, BuiltByTheFirstLookUpAndReadByTheNext) {
    const std::string list = query(cache());
    ASSERT_NE(list.find("42°09' с.ш., 24°45' и.д. (в полетата -24.45 и 42.09) — Europe/Sofia"), std::string::npos) << list;
    ASSERT_TRUE(std::filesystem::is_regular_file(index()));
    const Image built = read_all(index());
    EXPECT_EQ(std::memcmp(built.data(), atlas_index::kMagic, sizeof atlas_index::kMagic), 0);
    // Built again from the same data, the index is the same.
    std::filesystem::remove(index());
    EXPECT_EQ(query(cache()), list);
    EXPECT_EQ(read_all(index()), built);

    // An index that is whole and of this data is what the next run answers
    // from: a name changed in it shows in the list.
    const std::string name = first_name(list), renamed = other_name(name);
    Image doctored = built;
    rename_first_place(doctored, name, renamed);
    seal(doctored);
    write_index(doctored);
    const std::string from_index = query(cache());
    EXPECT_EQ(first_name(from_index), renamed) << from_index;
    EXPECT_EQ(read_all(index()), doctored);

    // What a killed build left beside the index goes with the next build; a
    // live process's stays.
    const pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const auto temp = [&](pid_t pid) { return index().parent_path() / (".atlas.index.zodikon-" + std::to_string(pid)); };
    std::ofstream(temp(gone)) << "part";
    std::ofstream(temp(::getpid())) << "part";
    std::filesystem::remove(index());
    EXPECT_EQ(query(cache()), list);
    EXPECT_FALSE(std::filesystem::exists(temp(gone)));
    EXPECT_TRUE(std::filesystem::exists(temp(::getpid())));
    EXPECT_EQ(read_all(index()), built);

    // Without a cache folder that can be written, the index is built for the run.
    std::ofstream(dir / "not_a_folder") << "x";
    EXPECT_EQ(query(dir / "not_a_folder"), list);
}

TEST_F(AtlasCache, DamagedOrOfOtherDataIsBuiltAnew) {
    const std::string list = query(cache());
    const Image built = read_all(index());
    const std::string renamed = other_name(first_name(list));
    struct Case {
        const char* what;
        std::function<void(Image&)> spoil;  // nullptr: a FIFO in its place
    };
    const Case cases[] = {
        {"empty", [](Image& i) { i.clear(); }},
        {"cut short", [](Image& i) { i.resize(i.size() / 2); }},
        {"one byte short", [](Image& i) { i.pop_back(); }},
        {"a byte of the texts changed", [](Image& i) { i[i.size() - 3] ^= 0x20; }},
        {"other data, whole", [&](Image& i) {
             // The key names the data's files: here other ones, and other places.
             i[key_at() + 9] ^= 1;
             rename_first_place(i, first_name(list), renamed);
             seal(i);
         }},
        {"another format, whole", [](Image& i) {
             i[atlas_index::kHeadAt] ^= 0x40;
             seal(i);
         }},
        {"a name beyond the texts, whole", [](Image& i) {
             const std::uint32_t far = 0xFFFFFF00u;
             std::memcpy(i.data() + entries_at(i) + offsetof(atlas_index::Entry, name), &far, sizeof far);
             seal(i);
         }},
        {"a word list beyond the words, whole", [](Image& i) {
             const std::uint32_t far = head_of(i).words;
             std::memcpy(i.data() + entries_at(i) + offsetof(atlas_index::Entry, other_words), &far, sizeof far);
             seal(i);
         }},
        {"a FIFO", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(index());
        if (c.spoil) {
            Image spoiled = built;
            c.spoil(spoiled);
            write_index(spoiled);
        } else {
            ASSERT_EQ(::mkfifo(index().c_str(), 0600), 0);
        }
        EXPECT_EQ(query(cache()), list);
        EXPECT_TRUE(read_all(index()) == built) << "the index was not built anew";
    }
}

}  // namespace
