/*
 * Hands the arguments after the program name to the command-line runner and returns its status.
 */
#include "command_line.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return bundlex::run_command_line(args, std::cout, std::cerr);
}
