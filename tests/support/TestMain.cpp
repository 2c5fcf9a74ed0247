// The test programs' start. They register a game folder of their own and rewrite the editor's
// settings in the registry, so they run only where the test scripts say the registry is a
// throwaway one: a Wine prefix made for the tests (scripts/wine-test sets the marker).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests touches nothing.
    if (!::testing::GTEST_FLAG(list_tests) &&
        GetEnvironmentVariableA("VARNOCK_TEST_REGISTRY", nullptr, 0) == 0) {
        std::fprintf(stderr,
                     "These tests rewrite the game's registration and the editor's settings in the "
                     "registry, so they run only in a throwaway Wine prefix: run them with scripts/test, "
                     "or one program with scripts/wine-test (see the README). On Windows, only in a "
                     "throwaway machine, with VARNOCK_TEST_REGISTRY=throwaway set.\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
