// verbena-cli: the console front end of Verbena's engine, for scripts and whole sites.
#include <iostream>

#include "cli/run_cli.h"

int main(int argc, char** argv) {
  return verbena::RunCli({argv + 1, argv + argc}, std::cout, std::cerr, verbena::StoreLocation::ForThisUser());
}
