// The floors of the Qt-free library, read off the built objects: which object
// calls a function another object defines (nm), each object's floor by its
// folder (the list CMakeLists.txt builds the library from).  No object may
// call one of a higher floor, and no two objects may call each other in a
// loop, however long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Calls = std::map<std::string, std::set<std::string>>;  // object -> objects it calls

// "core|chart drawing atlas|session|..." lowest first.
std::map<std::string, int> floors_by_folder(const std::string& list) {
    std::map<std::string, int> floor;
    int level = 0;
    std::istringstream floors(list);
    for (std::string one; std::getline(floors, one, '|'); ++level) {
        std::istringstream folders(one);
        for (std::string folder; folders >> folder;) floor[folder] = level;
    }
    return floor;
}

std::string folder_of(const std::string& object) { return object.substr(0, object.find('/')); }

std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

// The objects under `dir` ("chart/natal" for chart/natal.cpp.o) whose source
// is still in the tree (a build folder keeps the objects of removed files),
// with the calls between them.
Calls calls_between_objects(const fs::path& dir, const fs::path& sources) {
    std::map<std::string, std::string> defined_by;  // symbol -> object
    std::set<std::string> defined_twice;
    std::map<std::string, std::vector<std::string>> undefined;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string path = e.path().string();
        if (!e.is_regular_file() || !path.ends_with(".cpp.o")) continue;
        std::string object = fs::relative(e.path(), dir).string();
        object.resize(object.size() - std::string(".cpp.o").size());
        if (!fs::exists(sources / (object + ".cpp"))) continue;
        std::istringstream defs(run("nm --defined-only -g '" + path + "'"));
        for (std::string line; std::getline(defs, line);) {
            std::istringstream f(line);
            std::string address, kind, symbol;
            if (!(f >> address >> kind >> symbol) || std::string("TWBDR").find(kind) == std::string::npos) continue;
            const auto [at, fresh] = defined_by.emplace(symbol, object);
            if (!fresh && at->second != object) defined_twice.insert(symbol);
        }
        std::vector<std::string>& u = undefined[object];
        std::istringstream undefs(run("nm -u '" + path + "'"));
        for (std::string line; std::getline(undefs, line);) {
            std::istringstream f(line);
            std::string kind, symbol;
            if (f >> kind >> symbol) u.push_back(symbol);
        }
    }
    Calls calls;
    for (const auto& [object, symbols] : undefined) {
        calls[object];
        for (const std::string& s : symbols) {
            const auto d = defined_by.find(s);
            // An inline function every user defines for itself names no one.
            if (d != defined_by.end() && d->second != object && !defined_twice.contains(s))
                calls[object].insert(d->second);
        }
    }
    return calls;
}

// Calls from an object to one of a higher floor, and objects outside every
// floor, as lines to show.
std::vector<std::string> upward_calls(const Calls& calls, const std::map<std::string, int>& floor) {
    std::vector<std::string> faults;
    for (const auto& [from, to] : calls) {
        const auto f = floor.find(folder_of(from));
        if (f == floor.end()) {
            faults.push_back(from + " is in a folder on no floor");
            continue;
        }
        for (const std::string& t : to) {
            const auto g = floor.find(folder_of(t));
            if (g != floor.end() && g->second > f->second)
                faults.push_back(from + " (floor " + std::to_string(f->second) + ") calls " + t + " (floor " +
                                 std::to_string(g->second) + ")");
        }
    }
    return faults;
}

// The loops: strongly connected components of more than one object.
std::vector<std::vector<std::string>> loops(const Calls& calls) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    std::vector<std::vector<std::string>> found;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        on_stack.insert(v);
        if (const auto c = calls.find(v); c != calls.end())
            for (const std::string& w : c->second) {
                if (!index.contains(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (on_stack.contains(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) found.push_back(component);
    };
    for (const auto& [v, to] : calls)
        if (!index.contains(v)) visit(v);
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += "  " + l + "\n";
    return t;
}

TEST(Floors, NoObjectOfTheLibraryCallsUpwardOrInALoop) {
    const fs::path objects = ZK_CORE_OBJECT_DIR;
    ASSERT_TRUE(fs::is_directory(objects)) << objects;
    const Calls calls = calls_between_objects(objects, ZK_SOURCE_DIR);
    // Every folder of the library is there, each with its objects.
    const std::map<std::string, int> floor = floors_by_folder(ZK_FLOORS);
    std::set<std::string> folders;
    for (const auto& [object, to] : calls) folders.insert(folder_of(object));
    for (const auto& [folder, level] : floor) EXPECT_TRUE(folders.contains(folder)) << folder << " has no object";

    EXPECT_EQ(joined(upward_calls(calls, floor)), "");
    std::string looped;
    for (const auto& loop : loops(calls)) {
        looped += "  loop:";
        for (const std::string& o : loop) looped += " " + o;
        looped += "\n";
    }
    EXPECT_EQ(looped, "");
}

// The check itself, on calls made up for it: what it must find.
TEST(Floors, TheCheckFindsUpwardCallsLoopsAndFoldersOffTheFloors) {
    const std::map<std::string, int> floor = floors_by_folder("core|chart drawing|session|motions tables");
    EXPECT_EQ(floor.at("drawing"), 1);
    EXPECT_EQ(floor.at("tables"), 3);
    const Calls fine = {{"core/a", {"core/b"}},         {"core/b", {}},
                        {"chart/c", {"core/a", "drawing/d"}}, {"drawing/d", {"core/b"}},
                        {"session/s", {"chart/c"}},     {"motions/m", {"session/s", "tables/t"}},
                        {"tables/t", {"session/s"}}};
    EXPECT_EQ(upward_calls(fine, floor), std::vector<std::string>{});
    EXPECT_TRUE(loops(fine).empty());

    Calls planted = fine;
    planted["core/b"].insert("session/s");       // upward, and a loop through chart/c and core/a
    planted["motions/m"].insert("motions/m2");   // a loop within a floor
    planted["motions/m2"].insert("motions/m");
    planted["ui/w"].insert("core/a");            // a folder on no floor
    EXPECT_EQ(upward_calls(planted, floor), (std::vector<std::string>{"core/b (floor 0) calls session/s (floor 2)",
                                                                       "ui/w is in a folder on no floor"}));
    std::set<std::set<std::string>> found;
    for (const auto& l : loops(planted)) found.insert(std::set<std::string>(l.begin(), l.end()));
    EXPECT_EQ(found, (std::set<std::set<std::string>>{{"core/a", "core/b", "session/s", "chart/c", "drawing/d"},
                                                       {"motions/m", "motions/m2"}}));
}

}  // namespace
