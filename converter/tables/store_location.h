// Where Verbena keeps its tables. The store beside the program comes with the program; after a
// system-wide install a user may not write it, so each user can have an own store in the
// desktop's data directory. The window and verbena-cli both choose the store here.
#pragma once

#include <string>

#include "tables/tcstream.h"

namespace verbena {

// The user's own store: "verbena/Tablice konwersji.MV32Dta" in $XDG_DATA_HOME, which is
// ~/.local/share when it is unset, empty or not absolute. Empty when no home directory is known.
std::string UserStorePath();

class StoreLocation {
 public:
  // besideProgram: the store that comes with the program; user: the user's own (may be empty).
  StoreLocation(std::string besideProgram, std::string user);
  // ProgramStorePath() and UserStorePath().
  static StoreLocation ForThisUser();

  // The store read at start and saved: the user's own when it exists, else the one beside the
  // program.
  const std::string& Path() const { return path_; }
  // Reads Path(); the problem, if any, is to be shown once at start (ReadStoreFile).
  StoreRead Read() const { return ReadStoreFile(path_); }

  struct Saved {
    std::string Error;   // empty when saved (UTF-8)
    std::string Notice;  // set once: the first save that went to the user's store instead
  };
  // Saves the set at Path(). When that is the store beside the program and its directory may not
  // be written, the set goes to the user's own store instead (its directory made, an existing
  // store never replaced), and from then on Path() is that store.
  Saved Save(const T_Konv& set);

 private:
  std::string besideProgram_;
  std::string user_;
  std::string path_;
};

}  // namespace verbena
