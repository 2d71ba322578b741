// The updater with a block size from the command line, to compare block sizes on the same
// archive: bundlex_block_bench <block bytes> <pakfile> <file> [<file>...]
#include "updater.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: bundlex_block_bench <block bytes> <pakfile> <file> [<file>...]\n";
        return 2;
    }
    const unsigned long long block = std::strtoull(argv[1], nullptr, 10);
    if (block == 0) {
        std::cerr << "bundlex_block_bench: the block size must be a positive number\n";
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    bundlex::UpdateOptions options;
    options.block_size = static_cast<std::size_t>(block);
    return bundlex::run_bundlex(args, std::cout, std::cerr, options);
}
