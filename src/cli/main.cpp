// varnock-cli: the play lists of Unreal Tournament from a shell.
#include "CommandLine.h"

#include <iostream>

int main(int argc, char **argv) {
    std::ios::sync_with_stdio(false);
    const int code = RunCommandLineSafely({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
