/*
 * Passes the arguments after the program name to velmora_cli::Main.
 */
#include <iostream>

#include "cli/Apply.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return velmora_cli::Main(args, std::cout, std::cerr);
}
