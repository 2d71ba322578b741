// Where Verbena keeps its tables. The store beside the program comes with the program; after a
// system-wide install a user may not write it, so each user can have an own store in the
// desktop's data directory. The window and verbena-cli both choose the store here.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "tables/store_lock.h"
#include "tables/tcstream.h"

namespace verbena {

// The user's own store: "verbena/Tablice konwersji.MV32Dta" in $XDG_DATA_HOME, which is
// ~/.local/share when it is unset, empty or not absolute. Empty when no home directory is known.
std::string UserStorePath();
// The store an installed program comes with: share/verbena/ beside the program's bin/ directory.
std::string InstalledStorePath();

class StoreLocation {
 public:
  // besideProgram: the store beside the program; user: the user's own (may be empty); installed:
  // the store an installed program comes with, read when there is none beside the program and
  // never written (may be empty).
  StoreLocation(std::string besideProgram, std::string user, std::string installed = {});
  // ProgramStorePath(), UserStorePath() and InstalledStorePath().
  static StoreLocation ForThisUser();

  // The store read and saved: the user's own when it exists, else the one beside the program, else
  // the installed one (else the one beside the program, which a save then makes).
  const std::string& Path() const { return path_; }
  // Reads Path(); the problem, if any, is to be shown once at start (ReadStoreFile). What was read
  // is remembered, for ChangedSinceRead.
  StoreRead Read();
  // True when the file at Path() is no longer the one last read or saved here (another program
  // saved it meanwhile).
  bool ChangedSinceRead() const;
  // True when the store last read here was damaged and nothing was saved since: a save would
  // replace the damaged file, and with it the tables that could not be read.
  bool ReadDamaged() const { return readDamaged_; }

  // Takes the lock for a change of the store: held, nobody else reads the store to change it or
  // saves it until the lock goes. `waiting` is called once when another process holds it. The
  // lock lies beside Path(), or beside the user's own store when Path()'s directory can't be
  // written (the save will go there); without either, no lock is taken. Path() is decided anew
  // once the lock is held, since another process may have made the user's store meanwhile.
  // A lock that cannot be taken (a directory or a link in its place, no permission) is returned
  // not held, with its Problem(): nothing may then change the store.
  StoreLock Hold(const std::function<void()>& waiting = {});
  // As Hold, without waiting: Busy while another process holds the lock (`lock` stays not held).
  StoreLock::Attempt TryHold(StoreLock& lock);

  struct Saved {
    std::string Error;    // empty when saved (UTF-8)
    int SystemError = 0;  // with Error: errno of the call that failed, when one did
    std::string Notice;   // set once: the first save that went to the user's store instead
  };
  // Saves the set at Path(). When that is the store beside the program and its directory may not
  // be written, or the installed store, the set goes to the user's own store instead (its
  // directory made, an existing store never replaced), and from then on Path() is that store.
  Saved Save(const T_Konv& set);

 private:
  struct Identity {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = -1;
    long long ModifiedNs = 0;
    bool operator==(const Identity&) const = default;
  };
  static Identity IdentityOf(const std::string& path);
  void Choose();

  std::string besideProgram_;
  std::string user_;
  std::string installed_;
  std::string path_;
  Identity read_;
  bool readDamaged_ = false;
};

}  // namespace verbena
