#include "updater.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return bundlex::run_bundlex(args, std::cout, std::cerr);
}
