// Work that may fault (a library reading an untrusted file) done in a child
// process, a copy of this one, under limits: whatever goes wrong there costs a
// message, never the program's state or the user's unsaved work.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

struct ChildLimits {
    int seconds = 20;                        // processor time; twice that of waiting
    std::size_t memory = std::size_t(1) << 30;  // address space beyond what is mapped
    std::size_t output = std::size_t(256) << 20;
};

// Runs `work` in the child and gives its result in `out`.  Returns "" when it
// came back whole, else why not (the child ended by a signal, ran out of time
// or memory, threw, or wrote more than allowed).
std::string run_in_child(const std::function<std::string()>& work, const ChildLimits& limits, std::string& out);
