// TCSTREAM, the small binary file stream of the table store, and the table store itself:
// reading and writing a whole T_Konv, the program's store file, import and export files.
//
// Layout (little-endian, no padding, no checksum):
//   10 bytes  format version, 80-bit extended (the writer puts 2.0)
//    4 bytes  LastId
//    4 bytes  number of tables N, then N records:
//             Id (4), Name (string), number of pairs M (4), then M x (FromText, ToText)
//   string:   length L (4), then L bytes, no terminator
// The old layout has neither version nor LastId: the number of tables stands at offset 0.
//
// File names are file-system bytes (UTF-8 on a UTF-8 system). Texts in the store are
// Windows-1250 bytes. Error messages returned here are UTF-8.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "tables/replace_file.h"
#include "tables/t_konv.h"

namespace verbena {

inline constexpr int kMaxStoreText = 1024;                 // bytes in one text
inline constexpr std::int32_t kMaxStoreCount = 134217727;  // 2^27 - 1, tables or pairs
inline constexpr const char* kStoreFileName = "Tablice konwersji.MV32Dta";
inline constexpr const char* kStoreExtension = ".MV32Dta";
// LastError after a read that met the end of the file.
inline constexpr int kEndOfFileError = 100;

// An 80-bit extended-precision number as its ten bytes: 64-bit mantissa with explicit integer bit,
// then 15-bit exponent (bias 16383) and sign. Converted portably, never through long double.
struct Extended80 {
  std::array<std::uint8_t, 10> Bytes{};

  static Extended80 FromDouble(double value);
  // The value as a double; NaN for a NaN or an invalid encoding (exponent set, integer bit clear).
  double ToDouble() const;
  // The value compared exactly with a whole number, from the exponent and all 64 mantissa bits
  // (100 + 2^-57 is greater than 100, 2 - 2^-63 less than 2); unordered for a NaN or an invalid
  // encoding.
  std::partial_ordering CompareWith(std::uint32_t number) const;
};

class TCSTREAM {
 public:
  // 0: open an existing file; 1: open an existing file or create it; 2: always start an empty
  // file (with makeBackup, the old file is first moved to its ".BAK" name).
  enum Mode : std::uint8_t { OpenExisting = 0, OpenOrCreate = 1, CreateNew = 2 };

  TCSTREAM() = default;
  TCSTREAM(const std::string& fileName, bool makeBackup, std::uint8_t mode);
  ~TCSTREAM();  // closes; a close failure here is swallowed (call Close to see it)
  TCSTREAM(const TCSTREAM&) = delete;
  TCSTREAM& operator=(const TCSTREAM&) = delete;

  // Never throws: afterwards IsOpen() and LastError() tell the outcome. An existing file that may
  // not be written is opened for reading only. Only a regular file is opened: a FIFO, device,
  // socket or directory is refused without being opened (LastError EISDIR, kIsFifoError, ...).
  void Open(const std::string& fileName, bool makeBackup, std::uint8_t mode);
  // Writes and reads through a descriptor that someone else opened and closes (Close and the
  // destruction leave it open).
  void Attach(int fd, const std::string& fileName);
  // Throws std::system_error when closing the file fails.
  void Close();
  // Forces what was written to the disk (fsync); true on success.
  bool Flush();

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const;                       // -1 when not open
  int LastError() const { return lastError_; }  // errno of the latest transfer, 0 on success
  const std::string& FileName() const { return fileName_; }
  std::uint8_t OpenMode() const { return mode_; }

  std::int64_t Position() const;  // -1 when not open
  void Seek(std::int64_t offset);

  // From BufferWrites on, what is written collects in memory and goes to the file in large blocks
  // (one system call per block instead of one per field); a failure shows in the write that
  // sends a block, and in FlushWrites. FlushWrites writes what was collected and ends buffering;
  // true when all of it was written. Close, Flush, Seek, Position and the reads flush first.
  void BufferWrites();
  bool FlushWrites();
  // From BufferReads on, reads are served from blocks read ahead (one system call per block
  // instead of one per field), until EndReadBuffer, which puts the file's offset back where the
  // reading got to. Position and Seek keep their meaning meanwhile; a write ends the buffering.
  void BufferReads();
  void EndReadBuffer();

  // count 0 to 65535; true when every byte was transferred.
  bool ReadBlock(void* buffer, int count);
  bool WriteBlock(const void* buffer, int count);

  std::int32_t ReadInteger();  // 0 when the transfer fails
  bool WriteInteger(std::int32_t value);
  Extended80 ReadExtended();  // 0.0 when the transfer fails
  bool WriteExtended(const Extended80& value);

  // Writes the length up to the first zero byte, then those bytes. A text longer than
  // kMaxStoreText is refused (nothing written, LastError EMSGSIZE), since it could not be read back.
  bool WriteString(const std::string& text);
  // Reads a length L; 0, a failed read, a negative L or one above kMaxStoreText gives an empty text
  // (the L bytes are then not skipped); otherwise the L bytes up to their first zero byte.
  std::string ReadString();
  // True once ReadString met a length below 0 or above kMaxStoreText.
  bool RefusedText() const { return refusedText_; }

 private:
  bool Transfer(void* buffer, int count, bool write);
  // Writes `count` bytes at `bytes` with as few system calls as the kernel allows.
  bool WriteAll(const char* bytes, std::size_t count);

  std::string fileName_;
  std::uint8_t mode_ = 0;
  int fd_ = -1;
  bool attached_ = false;
  bool refusedText_ = false;
  int lastError_ = 0;
  bool buffering_ = false;
  std::string pending_;  // written while buffering, not yet sent to the file
  int bufferError_ = 0;  // why a block written while buffering failed
  bool readAhead_ = false;
  std::string ahead_;          // read ahead while buffering reads
  std::size_t aheadUsed_ = 0;  // how much of ahead_ was read
  std::size_t aheadNext_ = 4096;  // how much the next block read ahead asks for
};

// Writes the whole set: version 2.0, LastId, the tables. Failures are recorded in the stream's
// LastError and writing goes on; returns true when every transfer succeeded.
bool WriteSet(TCSTREAM& stream, const T_Konv& set);
// What a store file holds that this program's writer never writes: the first one found.
struct StoreDamage {
  enum class Kind {
    None,
    Empty,                 // the file is empty
    EndsBeforeTableCount,  // it ends before its number of tables
    NotAStore,             // its number of tables (Count) is out of range
    PairCountOutOfRange,   // table number Table (from 1) has Count pairs
    EndsInTable,           // it is shorter than its counts: it ends in table Table of Tables
    TextOutOfRange,        // it holds a text length out of range
    GoesOnAfterLastTable,  // bytes follow its last table
  };
  Kind What = Kind::None;
  std::int64_t Count = 0;
  std::int32_t Table = 0;
  std::int32_t Tables = 0;
};
// The damage in words (English, UTF-8): "it is shorter than its counts: it ends in table 5 of 6".
std::string DamageText(const StoreDamage& damage);

// Reads a set from the stream's current position; never fails, at worst the set is empty. The old
// layout is recognised and its tables renumbered 1 to N. Reading stops at the end of the file
// (a damaged count makes no empty tables beyond it). With `damage`, what this program's writer
// never writes is recorded there: a file that ends before its counts do, a count out of range, a
// text length out of range; it stays Kind::None for a set read whole.
T_Konv ReadSet(TCSTREAM& stream, StoreDamage* damage = nullptr);

// Why a set can't be written so that it reads back the same: a text over kMaxStoreText bytes or a
// text holding a zero byte. Empty when the set can be stored. UTF-8.
std::string CheckStorable(const T_Konv& set);

// Reads a store file (mode 0), with the code pages beside it. A missing or unreadable file gives
// an empty set.
T_Konv LoadStoreFile(const std::string& path);

// A store file as read, and what was wrong with it.
struct StoreRead {
  enum class State { Whole, Missing, Unreadable, Damaged };
  State Condition = State::Whole;
  T_Konv Set;
  // Empty when the file was read whole. Otherwise one sentence naming the file (UTF-8): it is
  // missing, can't be read, or is damaged (shorter than its counts, not a table store at all, or
  // longer than its tables); the set then holds what could be read, as LoadStoreFile gives it.
  std::string Problem;
  StoreDamage Damage;   // Damaged: what is wrong
  int SystemError = 0;  // Unreadable: errno
  // What was wrong with the code-page file beside it (ReadCodePages); empty when nothing was.
  std::string CodePagesProblem;
};
StoreRead ReadStoreFile(const std::string& path);
// The same reading of a store already open in `stream` (from its start), without the code pages
// beside it; `path` names the store in the problem's sentence.
StoreRead ReadStoreStream(TCSTREAM& stream, const std::string& path);
// Reads an import file; none, with errno, when it can't be opened (or is not a regular file).
std::optional<T_Konv> ReadImportFile(const std::string& path);
// Writes the set to `path` in mode 2 with a backup of the previous file (its ".BAK" name, an older
// backup replaced); the new file keeps the old one's owner and permissions, and a link is saved
// where it points. Refuses, touching nothing, a set that CheckStorable rejects. Returns an empty
// text on success, otherwise what went wrong (UTF-8).
std::string SaveStoreFile(const std::string& path, const T_Konv& set);
struct StoreSaveOptions {
  bool NeverReplace = false;  // fail, touching nothing, when a file of that name exists
};
std::string SaveStoreFile(const std::string& path, const T_Konv& set, const StoreSaveOptions& how);
// The same, telling what failed by its kind.
std::optional<FileError> SaveStore(const std::string& path, const T_Konv& set, const StoreSaveOptions& how);

// The absolute file name with its extension replaced by ".BAK" (".BAK" appended when the name has
// none; a leading dot of a hidden file's name does not start an extension).
std::string BackupName(const std::string& path);
// The name an export is written to: absolute, extension replaced by ".MV32Dta".
std::string ExportFileName(const std::string& chosen);
// The absolute path of the directory that holds the running program.
std::string ProgramDirectory();
// "Tablice konwersji.MV32Dta" in ProgramDirectory().
std::string ProgramStorePath();
// `path` made absolute, and where it is a symbolic link, where that points (when it exists).
std::string ResolvedPath(const std::string& path);
// `path` made absolute against the current directory (not resolving links).
std::string AbsolutePath(const std::string& path);

}  // namespace verbena
