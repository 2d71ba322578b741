// Puts a file's bytes into an archive as one member through the archive
// library, as a program that links it saves a member from memory:
// bundlex_put_bench <pakfile> <member> <file>
#include "pak_archive.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: bundlex_put_bench <pakfile> <member> <file>\n";
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    std::ostringstream read;
    if (!in || !(read << in.rdbuf())) {
        std::cerr << "bundlex_put_bench: can't read " << argv[3] << '\n';
        return 1;
    }
    const std::string bytes = read.str();
    bundlex::ArchiveError error;
    if (!bundlex::put_archive_member(argv[1], argv[2], bytes, error)) {
        std::cerr << "bundlex_put_bench: " << error.message << ": " << error.reason << '\n';
        return 1;
    }
    return 0;
}
