// A table of the program's (its commands, its windows) that the list of
// subsystems gives: its maker is installed at start-up, and the table is made
// when it is first looked up, so a run that needs none builds none.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

template <class Table>
class InstalledTable {
public:
    explicit constexpr InstalledTable(const char* what) : what_(what) {}
    void install(Table (*make)()) { make_ = make; }
    const Table& get() const {
        std::call_once(made_, [this] {
            // Without a maker the program was built without its list of
            // subsystems: no front end may run so.
            if (!make_) {
                std::fprintf(stderr, "zodikon: no %s are installed (install_subsystems was not called)\n", what_);
                std::abort();
            }
            table_.emplace(make_());
        });
        return *table_;
    }

private:
    const char* what_;
    Table (*make_)() = nullptr;
    mutable std::once_flag made_;
    mutable std::optional<Table> table_;
};
