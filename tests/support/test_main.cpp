// The tests' main: the subsystems installed as the programs install them,
// then every test.
#include <gtest/gtest.h>

#include "program/subsystems.h"

int main(int argc, char** argv) {
    install_subsystems();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
