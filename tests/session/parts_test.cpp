// The Session's parts: one slot per type, made when first asked for, copied
// with the Session so that a copy never shares a subsystem's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session.h"

namespace {

struct WindowA {
    std::string caption = "A";
    std::vector<int> rows;
};
struct WindowB {
    int runs = 0;
};

TEST(Parts, EachTypeHasOneSlotMadeOnFirstUseAndCopiedWithTheSession) {
    Session s;
    const Session& read_only = s;
    EXPECT_EQ(read_only.parts.get<WindowA>().caption, "A") << "a part not yet made reads as made";
    s.parts.get<WindowA>().rows = {1, 2};
    s.parts.get<WindowB>().runs = 3;
    EXPECT_EQ(&s.parts.get<WindowA>(), &read_only.parts.get<WindowA>()) << "one slot per type";
    EXPECT_EQ(s.parts.get<WindowA>().rows, (std::vector<int>{1, 2}));

    Session copy = s;
    copy.parts.get<WindowA>().rows.push_back(3);
    copy.parts.get<WindowB>().runs = 4;
    EXPECT_EQ(s.parts.get<WindowA>().rows, (std::vector<int>{1, 2})) << "the copy shares nothing";
    EXPECT_EQ(s.parts.get<WindowB>().runs, 3);
    EXPECT_EQ(copy.parts.get<WindowA>().rows, (std::vector<int>{1, 2, 3}));

    s = copy;
    EXPECT_EQ(s.parts.get<WindowB>().runs, 4);
    Session moved = std::move(copy);
    EXPECT_EQ(moved.parts.get<WindowA>().rows.size(), 3u);
}

}  // namespace
