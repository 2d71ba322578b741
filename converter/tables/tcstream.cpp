/*
 * Reads and writes a set of conversion tables as a binary store: little-endian integers, a
 * ten-byte version number and texts with their length in front. Numbers and strings pass through
 * ReadBlock and WriteBlock into one Transfer, which moves bytes directly, through a write buffer
 * or through a block read ahead. Reads and writes leave their outcome in lastError_, so a caller
 * must look there to tell a failed read from a stored zero or empty text; Close throws instead.
 * WriteSet and SetReader hold the two sides of the layout and must change together. Loading adds
 * the code pages after the tables, and saving goes through ReplaceFile before the code pages are
 * written.
 */
#include "tables/tcstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "tables/replace_file.h"
#include "tables/store_pages.h"

namespace verbena {

// ---------------------------------------------------------------------------------------------
// Extended80

Extended80 Extended80::FromDouble(double value) {
  // Builds the x87 layout: eight bytes of mantissa with an explicit integer bit, then sign and
  // biased exponent. For 2.0, frexp gives 0.5 and exponent 2, so the mantissa is
  // 0x8000000000000000 and the biased exponent 2 - 1 + 16383 = 0x4000; the last three bytes are 80
  // 00 40 and the others zero.
  Extended80 e;
  std::uint64_t mantissa = 0;
  std::uint16_t signExp = std::signbit(value) ? 0x8000 : 0;
  if (std::isnan(value)) {
    signExp |= 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    signExp |= 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0.0) {
    int exponent = 0;
    double fraction = std::frexp(std::fabs(value), &exponent);  // value = fraction * 2^exponent
    // The fraction lies in [0.5, 1), so scaling by 2^64 sets the top bit, which is the integer
    // bit, and still fits 64 bits. A double has 53 significant bits, so nothing is rounded. The
    // exponent is lowered by one below because the format counts from a mantissa in [1, 2).
    mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    signExp |= static_cast<std::uint16_t>(exponent - 1 + 16383);
  }
  // Shifting bytes out one by one, lowest first, gives the same file layout whatever the byte
  // order of the machine.
  for (int i = 0; i < 8; ++i) e.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  e.Bytes[8] = static_cast<std::uint8_t>(signExp & 0xFF);
  e.Bytes[9] = static_cast<std::uint8_t>(signExp >> 8);
  return e;
}

namespace {

// The fields of an 80-bit extended number.
struct ExtendedParts {
  std::uint64_t mantissa = 0;
  bool negative = false;
  int exponent = 0;  // biased
  bool integerBit = false;
  bool NotANumber() const {  // a NaN, or an encoding with exponent set and integer bit clear
    // The left shift drops the integer bit, so infinity, whose mantissa is that bit alone, is not
    // taken for a NaN.
    return (exponent == 0x7FFF && (!integerBit || (mantissa << 1) != 0)) || (exponent != 0 && !integerBit);
  }
};

// Goes from byte 7 down to byte 0, so that the byte stored first ends up lowest, as FromDouble
// laid it out.
ExtendedParts PartsOf(const std::array<std::uint8_t, 10>& bytes) {
  ExtendedParts p;
  for (int i = 7; i >= 0; --i) p.mantissa = (p.mantissa << 8) | bytes[static_cast<std::size_t>(i)];
  const std::uint16_t signExp = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  p.negative = (signExp & 0x8000) != 0;
  p.exponent = signExp & 0x7FFF;
  p.integerBit = (p.mantissa >> 63) != 0;
  return p;
}

}  // namespace

// May round, since a double keeps 53 of the 64 mantissa bits, and values beyond the range of
// double become infinity or zero. CompareWith works on the fields themselves for that reason.
double Extended80::ToDouble() const {
  const ExtendedParts p = PartsOf(Bytes);
  if (p.NotANumber()) return std::nan("");
  double magnitude;
  if (p.exponent == 0x7FFF) {
    magnitude = HUGE_VAL;
  } else if (p.exponent == 0) {
    // Exponent 0 has the same scale as exponent 1, hence -16382 and not -16383. The further -63 is
    // there because the mantissa is taken as a whole number with 63 bits behind the point.
    magnitude = std::ldexp(static_cast<double>(p.mantissa), -16382 - 63);
  } else {
    // For 2.0 this is 2^63 scaled by 16384 - 16383 - 63 = -62, which gives 2.
    magnitude = std::ldexp(static_cast<double>(p.mantissa), p.exponent - 16383 - 63);
  }
  return p.negative ? -magnitude : magnitude;
}

// Compares exactly, without going through double. A NaN gives unordered, for which <, >, <= and >=
// are all false; ReadHeader counts on that when it tests the version.
std::partial_ordering Extended80::CompareWith(std::uint32_t number) const {
  const ExtendedParts p = PartsOf(Bytes);
  if (p.NotANumber()) return std::partial_ordering::unordered;
  const std::uint64_t mantissa = p.mantissa;
  const bool negative = p.negative;
  const int exponent = p.exponent;
  if (exponent == 0x7FFF) return negative ? std::partial_ordering::less : std::partial_ordering::greater;  // infinity
  // Tested before the sign, so that minus zero equals 0 too.
  if (mantissa == 0) return number == 0 ? std::partial_ordering::equivalent : std::partial_ordering::less;
  if (negative) return std::partial_ordering::less;
  // Zero has to be settled here: it has no highest bit, and the shift below would be by 64, which
  // is undefined.
  if (number == 0) return std::partial_ordering::greater;
  // The whole number in the same form: its highest bit as the integer bit.
  const int numberExponent = std::bit_width(number) - 1;
  // For 100 the highest bit is bit 6, so the number is shifted by 57 and its top bit lands on bit
  // 63, where the integer bit of the stored mantissa stands.
  const std::uint64_t numberMantissa = std::uint64_t{number} << (63 - numberExponent);
  // A denormal (exponent 0) lies below 1; otherwise the unbiased exponents decide, then the
  // mantissas.
  if (exponent == 0) return std::partial_ordering::less;
  const int unbiased = exponent - 16383;
  if (unbiased != numberExponent) {
    return unbiased < numberExponent ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // With equal exponents both integer bits have the same weight, so the mantissas compare as plain
  // whole numbers.
  return mantissa <=> numberMantissa;
}

// ---------------------------------------------------------------------------------------------
// TCSTREAM

namespace {

// stat follows symbolic links, so a link that points nowhere counts as absent, as does a path that
// can't be examined.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Starts again when a signal interrupts the open. The permissions 0666 matter only when the file
// is created, and the process's umask narrows them.
int OpenFile(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

TCSTREAM::TCSTREAM(const std::string& fileName, bool makeBackup, std::uint8_t mode) {
  Open(fileName, makeBackup, mode);
}

// A destructor can't report a failed write, so the result is dropped here; call Close first to
// learn of it. An attached descriptor stays open for its owner.
TCSTREAM::~TCSTREAM() {
  if (fd_ >= 0) (void)FlushWrites();
  if (fd_ >= 0 && !attached_) ::close(fd_);
}

// Borrows a descriptor that the caller opened and will close. SaveStore uses this to write into
// the file that ReplaceFile prepares.
void TCSTREAM::Attach(int fd, const std::string& fileName) {
  if (fd_ >= 0 && !attached_) ::close(fd_);
  readAhead_ = false;
  ahead_.clear();
  aheadUsed_ = 0;
  fd_ = fd;
  attached_ = true;
  fileName_ = fileName;
  mode_ = CreateNew;
  lastError_ = 0;
}

// Leaves the outcome in fd_ and lastError_ and throws nothing for a file that can't be opened.
// CreateNew empties or creates the file, OpenOrCreate creates it only when absent, and an existing
// file is otherwise opened with its contents kept.
void TCSTREAM::Open(const std::string& fileName, bool makeBackup, std::uint8_t mode) {
  if (fd_ >= 0 && !attached_) ::close(fd_);
  readAhead_ = false;
  ahead_.clear();
  aheadUsed_ = 0;
  fd_ = -1;
  attached_ = false;
  fileName_ = fileName;
  mode_ = mode;
  if (makeBackup && mode == CreateNew && Exists(fileName)) {
    // rename replaces an older backup in one step; a failure leaves the file where it is, and it
    // is emptied below.
    (void)::rename(fileName.c_str(), BackupName(fileName).c_str());
  }
  // Examined after the rename, because the file may just have moved away to its backup name.
  struct stat st;
  const bool exists = ::stat(fileName.c_str(), &st) == 0;
  if (exists && NotRegularError(st.st_mode) != 0) {
    // A FIFO or a device would block or never end, a directory holds no tables: refused unopened.
    fd_ = -1;
    // Set by hand, since no open is tried in this branch and the last line of the method takes the
    // reason from errno.
    errno = NotRegularError(st.st_mode);
  } else if (mode == CreateNew) {
    fd_ = OpenFile(fileName, O_RDWR | O_CREAT | O_TRUNC);
  } else if (exists) {
    fd_ = OpenRegularFile(fileName, O_RDWR);
    // A file that may be read but not written is still opened, so that its tables can be loaded;
    // writes to it then fail.
    if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      fd_ = OpenRegularFile(fileName, O_RDONLY);
    }
  } else if (mode == OpenOrCreate) {
    fd_ = OpenFile(fileName, O_RDWR | O_CREAT);
  } else {
    // The file is absent and this mode doesn't create one, so the open is expected to fail and
    // supply the errno to report.
    fd_ = OpenFile(fileName, O_RDWR);
  }
  lastError_ = fd_ < 0 ? errno : 0;
}

// Sends what is buffered, then closes an owned descriptor or lets go of an attached one. Throws
// std::system_error when either step fails; if both do, the failed close is the one reported. On a
// closed stream it does nothing.
void TCSTREAM::Close() {
  if (fd_ < 0) return;
  const bool flushed = FlushWrites();
  const int flushError = lastError_;
  const int fd = fd_;
  // Cleared before closing, so that after a throw the destructor doesn't close the same descriptor
  // number again.
  fd_ = -1;
  if (attached_) {
    attached_ = false;
  } else if (::close(fd) != 0) {
    lastError_ = errno;
    throw std::system_error(lastError_, std::generic_category(), "closing " + fileName_);
  }
  if (!flushed) {
    lastError_ = flushError;
    throw std::system_error(lastError_, std::generic_category(), "writing " + fileName_);
  }
}

int TCSTREAM::Descriptor() const { return fd_; }

// Waits until the system has written the file to its device. It also ends write buffering, so
// later writes go straight to the file until BufferWrites is called again.
bool TCSTREAM::Flush() {
  if (fd_ < 0) {
    lastError_ = EBADF;
    return false;
  }
  if (!FlushWrites()) return false;
  lastError_ = ::fsync(fd_) == 0 ? 0 : errno;
  return lastError_ == 0;
}

// The position as the caller sees it, not the descriptor's: waiting writes are added and bytes
// read ahead but not handed out are subtracted. With 4096 bytes read ahead and 10 of them used, it
// is 4096 - 4086 = 10.
std::int64_t TCSTREAM::Position() const {
  if (fd_ < 0) return -1;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return -1;
  return static_cast<std::int64_t>(at) + static_cast<std::int64_t>(pending_.size()) -
         static_cast<std::int64_t>(ahead_.size() - aheadUsed_);
}

// Waiting writes belong to the old position, so they go out first, and if that fails the position
// stays. The bytes read ahead are dropped for the same reason, but reading ahead stays switched
// on.
void TCSTREAM::Seek(std::int64_t offset) {
  if (fd_ < 0) return;
  if (!FlushWrites()) return;
  ahead_.clear();
  aheadUsed_ = 0;
  lastError_ = ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

// Read-ahead ends first, which puts the descriptor back where the caller stopped reading, so that
// the writes land there. BufferReads likewise ends write buffering, so turning on one mode turns
// off the other.
void TCSTREAM::BufferWrites() {
  EndReadBuffer();
  buffering_ = true;
}

void TCSTREAM::BufferReads() {
  (void)FlushWrites();
  readAhead_ = true;
  aheadNext_ = 4096;
}

// Steps the descriptor back over the bytes nobody asked for: with 4096 read and 10 used, by 4086.
// Without this, a later direct read or write would start too far on.
void TCSTREAM::EndReadBuffer() {
  readAhead_ = false;
  const std::size_t unread = ahead_.size() - aheadUsed_;
  ahead_.clear();
  aheadUsed_ = 0;
  if (unread != 0 && fd_ >= 0) (void)::lseek(fd_, -static_cast<off_t>(unread), SEEK_CUR);
}

// Ends buffering and sends what was waiting. The bytes leave pending_ before they are written, so
// a failed write is not repeated by the next call. With nothing to send it returns true and leaves
// lastError_ as it was.
bool TCSTREAM::FlushWrites() {
  const bool buffering = buffering_;
  buffering_ = false;
  std::string bytes;
  bytes.swap(pending_);
  // A block that failed earlier is reported here, and the exchange clears it, so the same failure
  // is reported once.
  if (const int failed = std::exchange(bufferError_, 0); failed != 0) {
    lastError_ = failed;
    return false;
  }
  if (!buffering || bytes.empty()) return true;
  return WriteAll(bytes.data(), bytes.size());
}

bool TCSTREAM::WriteAll(const char* bytes, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as an error, since trying again could loop for ever.
    if (n <= 0) {
      lastError_ = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  lastError_ = 0;
  return true;
}

// Moves exactly `count` bytes or fails. On failure part of them may already have been moved, so
// the position is then not where the call began. A count of 0 succeeds on an open stream.
bool TCSTREAM::Transfer(void* buffer, int count, bool write) {
  if (fd_ < 0) {
    lastError_ = EBADF;
    return false;
  }
  if (count < 0 || count > 65535) {
    lastError_ = EINVAL;
    return false;
  }
  auto* bytes = static_cast<char*>(buffer);
  if (write && buffering_) {
    // Sent a block at a time; once a block failed, every write fails with its reason.
    constexpr std::size_t kBlock = 1 << 20;
    if (bufferError_ != 0) {
      lastError_ = bufferError_;
      return false;
    }
    pending_.append(bytes, static_cast<std::size_t>(count));
    lastError_ = 0;
    if (pending_.size() < kBlock) return true;
    std::string block;
    block.swap(pending_);
    // Less than one block was waiting and a call adds at most 65535 bytes, so this much room
    // spares the buffer any growth before it is sent.
    pending_.reserve(kBlock + 65536);
    if (WriteAll(block.data(), block.size())) return true;
    bufferError_ = lastError_;
    return false;
  }
  // A read first sends the waiting writes, so that it starts behind them and sees them in the
  // file.
  if (!write && !FlushWrites()) return false;
  // The descriptor stands behind the block read ahead; it goes back first, or the write would land
  // too far on.
  if (write && readAhead_) EndReadBuffer();
  if (!write && readAhead_) {
    // Served from the block read ahead; the next block is read when it runs out. The blocks grow
    // from 4 KiB to 1 MiB, so that a small store never costs a megabyte of memory to clear.
    constexpr std::size_t kAhead = 1 << 20;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(count)) {
      if (aheadUsed_ == ahead_.size()) {
        const std::size_t size = aheadNext_;
        aheadNext_ = std::min(2 * aheadNext_, kAhead);
        ahead_.resize(size);
        aheadUsed_ = 0;
        ssize_t n;
        do {
          n = ::read(fd_, ahead_.data(), size);
        } while (n < 0 && errno == EINTR);
        // Trimmed to what arrived, so that the size of ahead_ is its number of valid bytes. It is
        // left empty at the end of the file or on an error.
        ahead_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (n <= 0) {
          lastError_ = n < 0 ? errno : kEndOfFileError;
          return false;
        }
      }
      const std::size_t take = std::min(static_cast<std::size_t>(count) - done, ahead_.size() - aheadUsed_);
      std::memcpy(bytes + done, ahead_.data() + aheadUsed_, take);
      aheadUsed_ += take;
      done += take;
    }
    lastError_ = 0;
    return true;
  }
  int done = 0;
  while (done < count) {
    ssize_t n = write ? ::write(fd_, bytes + done, static_cast<size_t>(count - done))
                      : ::read(fd_, bytes + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError_ = errno;
      return false;
    }
    if (n == 0) {
      lastError_ = write ? EIO : kEndOfFileError;
      return false;
    }
    done += static_cast<int>(n);
  }
  lastError_ = 0;
  return true;
}

bool TCSTREAM::ReadBlock(void* buffer, int count) { return Transfer(buffer, count, false); }

// The cast is harmless to the caller's bytes: Transfer only reads from the buffer when writing.
bool TCSTREAM::WriteBlock(const void* buffer, int count) { return Transfer(const_cast<void*>(buffer), count, true); }

// Puts the value together lowest byte first: 2C 01 00 00 is 300. A failed read gives 0 as well, so
// check LastError before using a 0.
std::int32_t TCSTREAM::ReadInteger() {
  std::uint8_t b[4];
  if (!ReadBlock(b, 4)) return 0;
  return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                                   (std::uint32_t{b[3]} << 24));
}

bool TCSTREAM::WriteInteger(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  return WriteBlock(b, 4);
}

Extended80 TCSTREAM::ReadExtended() {
  Extended80 e;
  // A partly filled number is not handed out; the caller gets a fresh one.
  if (!ReadBlock(e.Bytes.data(), 10)) return Extended80{};
  return e;
}

bool TCSTREAM::WriteExtended(const Extended80& value) { return WriteBlock(value.Bytes.data(), 10); }

bool TCSTREAM::WriteString(const std::string& text) {
  // The text ends at its first zero byte, because ReadString cuts there too. CheckStorable refuses
  // such texts before a store is saved.
  const std::size_t length = std::min(text.size(), std::strlen(text.c_str()));
  // Refused before the length is written, so a text that is too long leaves no trace in the file.
  if (length > static_cast<std::size_t>(kMaxStoreText)) {
    lastError_ = EMSGSIZE;
    return false;
  }
  if (!WriteInteger(static_cast<std::int32_t>(length))) return false;
  if (length == 0) return true;
  return WriteBlock(text.data(), static_cast<int>(length));
}

// Takes the length, then that many bytes. A length out of range gives an empty text and sets
// refusedText_, but lastError_ stays 0, so SetReader reads on and asks RefusedText at the end. The
// range check also keeps the read within the buffer.
std::string TCSTREAM::ReadString() {
  const std::int32_t length = ReadInteger();
  if (lastError_ == 0 && (length < 0 || length > kMaxStoreText)) refusedText_ = true;
  if (lastError_ != 0 || length <= 0 || length > kMaxStoreText) return {};
  char buffer[kMaxStoreText];
  if (!ReadBlock(buffer, length)) return {};
  return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(length)));
}

// ---------------------------------------------------------------------------------------------
// Sets

bool WriteSet(TCSTREAM& stream, const T_Konv& set) {
  // Keeps any failure until the end, while the remaining fields are still attempted.
  bool ok = true;
  auto track = [&ok](bool done) { ok = ok && done; };
  // A set is thousands of small fields: they go to the file in large blocks.
  stream.BufferWrites();
  // The version comes first; ReadHeader tells this layout from the old one by it.
  track(stream.WriteExtended(Extended80::FromDouble(2.0)));
  track(stream.WriteInteger(set.LastId));
  // Must match the number of tables written below, so the built-in ones are left out of both.
  track(stream.WriteInteger(set.StoredCount()));
  for (int t = 0; t < set.Count(); ++t) {
    const T_KArr& table = set.Table(t);
    if (table.Builtin != BuiltinTable::None) continue;  // comes with the program, never stored
    track(stream.WriteInteger(table.Id));
    track(stream.WriteString(table.Name));
    track(stream.WriteInteger(table.PairCount()));
    for (const T_KonS& pair : table.Pairs()) {
      track(stream.WriteString(pair.FromText));
      track(stream.WriteString(pair.ToText));
    }
  }
  // Has to count towards the result: a buffered write reports success before its bytes reach the
  // file.
  track(stream.FlushWrites());
  return ok;
}

// Gives the end of a sentence that ReadStoreStream begins, such as "it ends in table 3 of 5". None
// gives an empty text.
std::string DamageText(const StoreDamage& d) {
  using Kind = StoreDamage::Kind;
  switch (d.What) {
    case Kind::None:
      return {};
    case Kind::Empty:
      return "it is empty";
    case Kind::EndsBeforeTableCount:
      return "it ends before its number of tables";
    case Kind::NotAStore:
      return "it is not a table store (its number of tables reads as " + std::to_string(d.Count) + ")";
    case Kind::PairCountOutOfRange:
      return "table " + std::to_string(d.Table) + " has " + std::to_string(d.Count) + " pairs";
    case Kind::EndsInTable:
      return "it is shorter than its counts: it ends in table " + std::to_string(d.Table) + " of " +
             std::to_string(d.Tables);
    case Kind::TextOutOfRange:
      return "it holds a text length out of range";
    case Kind::GoesOnAfterLastTable:
      return "it goes on after its last table";
  }
  return {};
}

namespace {

// Reads a set in the order of the layout: the header, then the counted list of tables, each with
// its counted list of pairs. Every field is one step of the same kind: read it, and when the file
// ended there, the set ends with what was read whole. The first damage met is kept.
class SetReader {
 public:
  explicit SetReader(TCSTREAM& stream) : stream_(stream) {}

  // Serves for one call, since it moves the set out at the end. Whatever was read whole is
  // returned even from a damaged store; the damage is told separately, if the caller asks for it.
  T_Konv Read(StoreDamage* damage) {
    stream_.BufferReads();
    ReadHeader();
    const std::optional<std::int32_t> tables = Count(StoreDamage::Kind::NotAStore);
    if (!tables) {
      // Count gives none in two cases. A number out of range has been noted already, so only an
      // ended file is left to note.
      if (ended_) Note({StoreDamage::Kind::EndsBeforeTableCount});
    } else {
      for (std::int32_t t = 0; t < *tables && !ended_; ++t) ReadTable(t + 1);
      // Reports how many tables were kept: if the file ends among the pairs of the third of five,
      // it says table 3 of 5.
      if (ended_) Note({StoreDamage::Kind::EndsInTable, 0, set_.Count(), *tables});
    }
    // Noted last, so that it is reported only when no other damage was found.
    if (stream_.RefusedText()) Note({StoreDamage::Kind::TextOutOfRange});
    // In the old layout the ids are numbered afresh. LastId started at 0, so three tables become
    // 1, 2 and 3 and LastId ends as 3.
    if (oldLayout_) {
      for (int t = 0; t < set_.Count(); ++t) set_.Table(t).Id = set_.NextId();
    }
    stream_.EndReadBuffer();
    if (damage) *damage = found_;
    return std::move(set_);
  }

 private:
  // The version decides the layout: the old one has neither version nor LastId, and its number
  // of tables stands where the version would.
  void ReadHeader() {
    std::int64_t start = stream_.Position();
    if (start < 0) start = 0;
    const Extended80 version = stream_.ReadExtended();
    // Written as a negation so that a NaN counts as old. In an old store bytes 8 and 9 are the low
    // half of the first name's length: with id 1 and a name of 5 bytes, the exponent reads as 5
    // with the integer bit clear, which is no number. With an empty name it is a denormal, below
    // 2.
    oldLayout_ = !(version.CompareWith(2) >= 0) || version.CompareWith(100) > 0;
    if (oldLayout_) {
      // Goes back to the start, because the ten bytes just read as a version hold the number of
      // tables and the first table's fields.
      stream_.Seek(start);
      set_.LastId = 0;
    } else {
      set_.LastId = stream_.ReadInteger();
    }
  }

  // A table: its id, name and counted pairs. It is kept once its id was read; a name or pair count
  // cut short by the end of the file leaves it without pairs.
  void ReadTable(std::int32_t number) {
    const std::optional<std::int32_t> id = Field(&TCSTREAM::ReadInteger);
    if (!id) return;
    std::optional<std::string> name = Field(&TCSTREAM::ReadString);
    auto table = std::make_unique<T_KArr>(*id, name.value_or(std::string()));
    const std::optional<std::int32_t> pairs =
        name ? Count(StoreDamage::Kind::PairCountOutOfRange, number) : std::nullopt;
    // A pair is added only when both texts were read, so a file that ends between them leaves no
    // half pair. After a pair count out of range the table stays empty and reading goes on with
    // the next one.
    for (std::int32_t p = 0; pairs && p < *pairs; ++p) {
      std::optional<std::string> from = Field(&TCSTREAM::ReadString);
      std::optional<std::string> to = from ? Field(&TCSTREAM::ReadString) : std::nullopt;
      if (!to) break;
      table->AddPair(std::move(*from), std::move(*to));
    }
    set_.Append(std::move(table));
  }

  // One field; none once the file has ended (then ended_ is set and every later field is none).
  template <typename Value>
  std::optional<Value> Field(Value (TCSTREAM::*read)()) {
    if (ended_) return std::nullopt;
    Value value = (stream_.*read)();
    // The value can't show a failure, as 0 and an empty text are valid fields, so LastError
    // decides. A text refused for its length passes through here as an empty one.
    if (stream_.LastError() != 0) {
      ended_ = true;
      return std::nullopt;
    }
    return value;
  }

  // A count of tables or pairs; none when the file ended, or, after noting `outOfRange`, when it
  // lies outside 0 to kMaxStoreCount.
  std::optional<std::int32_t> Count(StoreDamage::Kind outOfRange, std::int32_t table = 0) {
    const std::optional<std::int32_t> count = Field(&TCSTREAM::ReadInteger);
    if (count && (*count < 0 || *count > kMaxStoreCount)) {
      Note({outOfRange, *count, table});
      return std::nullopt;
    }
    return count;
  }

  // Keeps the first damage, because what is read after it may be wrong merely as a consequence.
  void Note(const StoreDamage& damage) {
    if (found_.What == StoreDamage::Kind::None) found_ = damage;
  }

  TCSTREAM& stream_;
  T_Konv set_;
  bool oldLayout_ = false;
  bool ended_ = false;
  StoreDamage found_;
};

}  // namespace

T_Konv ReadSet(TCSTREAM& stream, StoreDamage* damage) { return SetReader(stream).Read(damage); }

// Returns the first fault as a sentence, such as "the search text of pair 2 of table 7 holds a
// zero byte...", or an empty text when the set can be stored. Pairs are counted from 1 in the
// message.
std::string CheckStorable(const T_Konv& set) {
  // What is wrong with one text, or nothing; the message naming where it stands is only made for
  // a text that is wrong.
  auto fault = [](const std::string& text) -> std::string {
    if (text.size() > static_cast<std::size_t>(kMaxStoreText)) {
      return " is " + std::to_string(text.size()) + " bytes long; a stored text holds at most " +
             std::to_string(kMaxStoreText) + " bytes";
    }
    if (text.find('\0') != std::string::npos) return " holds a zero byte, which a stored text can't hold";
    return {};
  };
  for (int t = 0; t < set.Count(); ++t) {
    const T_KArr& table = set.Table(t);
    const std::string where = "table " + std::to_string(table.Id);
    if (auto e = fault(table.Name); !e.empty()) return "the name of " + where + e;
    for (int p = 0; p < table.PairCount(); ++p) {
      const auto pair = [&] { return "pair " + std::to_string(p + 1) + " of " + where; };
      if (auto e = fault(table.Pair(p).FromText); !e.empty()) return "the search text of " + pair() + e;
      if (auto e = fault(table.Pair(p).ToText); !e.empty()) return "the replacement of " + pair() + e;
    }
  }
  return {};
}

// Never tells why tables are lacking: a store that can't be opened gives an empty set, and a
// damaged one gives what could be read. ReadStoreFile reports both.
T_Konv LoadStoreFile(const std::string& path) {
  TCSTREAM stream(path, false, TCSTREAM::OpenExisting);
  if (!stream.IsOpen()) return T_Konv{};
  T_Konv set = ReadSet(stream);
  try {
    stream.Close();
  } catch (const std::system_error&) {
    // The set is read whole; a failed close of a file opened for reading loses nothing.
  }
  (void)ReadCodePages(ResolvedPath(path), set);
  return set;
}

StoreRead ReadStoreStream(TCSTREAM& stream, const std::string& path) {
  StoreRead read;
  struct stat st;
  // If the size can't be found it is taken as 0, and the store is then reported as empty.
  if (::fstat(stream.Descriptor(), &st) != 0) st.st_size = 0;
  StoreDamage damage;
  read.Set = ReadSet(stream, &damage);
  // Bytes left over are looked for only when the set itself read without damage, since otherwise
  // the reader may have stopped early.
  if (damage.What == StoreDamage::Kind::None && stream.Position() < st.st_size) {
    damage = {StoreDamage::Kind::GoesOnAfterLastTable};
  }
  // Replaces the damage found by reading, which for an empty file would say that it ends before
  // its number of tables.
  if (st.st_size == 0) damage = {StoreDamage::Kind::Empty};
  if (damage.What != StoreDamage::Kind::None) {
    read.Condition = StoreRead::State::Damaged;
    read.Damage = damage;
    read.Problem = "The table store " + path + " is damaged: " + DamageText(damage) + ".";
  }
  return read;
}

StoreRead ReadStoreFile(const std::string& path) {
  TCSTREAM stream(path, false, TCSTREAM::OpenExisting);
  if (!stream.IsOpen()) {
    StoreRead read;
    const int e = stream.LastError();
    // A missing store is kept apart from one that exists but can't be opened, so that the caller
    // can treat them differently.
    read.Condition = e == ENOENT ? StoreRead::State::Missing : StoreRead::State::Unreadable;
    read.SystemError = e;
    read.Problem = e == ENOENT ? "The table store " + path + " does not exist."
                               : "The table store " + path + " can't be read: " + ErrorText(e) + ".";
    return read;
  }
  StoreRead read = ReadStoreStream(stream, path);
  try {
    stream.Close();
  } catch (const std::system_error&) {
  }
  read.CodePagesProblem = ReadCodePages(ResolvedPath(path), read.Set);
  return read;
}

// Gives none only when the file can't be opened, with the reason in errno. Damage is not reported:
// the set then holds what could be read.
std::optional<T_Konv> ReadImportFile(const std::string& path) {
  TCSTREAM stream(path, false, TCSTREAM::OpenExisting);
  if (!stream.IsOpen()) {
    errno = stream.LastError();
    return std::nullopt;
  }
  T_Konv set = ReadSet(stream);
  try {
    stream.Close();
  } catch (const std::system_error&) {
  }
  (void)ReadCodePages(ResolvedPath(path), set);
  return set;
}

std::string SaveStoreFile(const std::string& path, const T_Konv& set) {
  return SaveStoreFile(path, set, StoreSaveOptions{});
}

// An empty string means that everything was saved, code pages included.
std::string SaveStoreFile(const std::string& path, const T_Konv& set, const StoreSaveOptions& how) {
  const std::optional<FileError> error = SaveStore(path, set, how);
  return error ? error->Detail : std::string();
}

// Checks the set, replaces the store file, then saves the code pages. An error doesn't prove that
// the old store is still there, as the last step can fail after the tables were saved.
std::optional<FileError> SaveStore(const std::string& path, const T_Konv& set, const StoreSaveOptions& how) {
  // Comes before anything on disk is touched, so a set that can't be stored leaves the old store
  // and its backup alone.
  if (std::string refused = CheckStorable(set); !refused.empty()) {
    return FileError{FileError::Kind::Write, "not saved: " + refused, EMSGSIZE};
  }
  // A store that is a symbolic link is saved where the link points, so that the link stays; its
  // backup lies beside the file itself.
  const std::string target = ResolvedPath(path);
  ReplaceOptions options;
  options.NeverReplaceTarget = how.NeverReplace;
  if (!how.NeverReplace && Exists(target)) {
    // The previous store becomes the backup, replacing the backup made before it.
    options.BackupOf = target;
    // Gives the same name whatever number is asked for, so there is one backup, which each save
    // replaces.
    options.BackupNames = [backup = BackupName(target)](int) { return backup; };
    options.ReplaceOlderBackup = true;
  }
  if (std::optional<FileError> error = ReplaceFile(
          target,
          [&](FileSink& sink) -> std::optional<FileError> {
            TCSTREAM stream;
            // The stream only borrows the sink's descriptor, so its destructor leaves the file
            // open for ReplaceFile to finish.
            stream.Attach(sink.fd(), target);
            if (!WriteSet(stream, set)) {
              return FileError{FileError::Kind::Write,
                               "writing " + target + " failed: " + ErrorText(stream.LastError()), stream.LastError()};
            }
            return std::nullopt;
          },
          options)) {
    return error;
  }
  // The code pages beside it; the store itself is saved whatever becomes of them.
  if (std::optional<FileError> error = SaveCodePages(target, set)) {
    error->Detail = "the tables are saved, but not their code pages: " + error->Detail;
    return error;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Names

namespace {

// Only a dot inside the file name, and not at its start, begins an extension. With ".BAK",
// "/a/tab.dat" becomes "/a/tab.BAK", while "/a/.tab" becomes "/a/.tab.BAK" and "/a.d/tab" becomes
// "/a.d/tab.BAK".
std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  std::string absolute = AbsolutePath(path);
  const std::size_t slash = absolute.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = absolute.rfind('.');
  if (dot != std::string::npos && dot > nameStart) absolute.resize(dot);
  return absolute + extension;
}

}  // namespace

// Follows symbolic links to the real file. realpath fails for a file that doesn't exist yet, and
// then the absolute path is returned as it is. The text realpath returns was allocated by it and
// must be freed here.
std::string ResolvedPath(const std::string& path) {
  std::string target = AbsolutePath(path);
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

// Puts the current directory in front of a relative path: in "/home/u", "./x" becomes "/home/u/x".
// Leading "./" parts go, but ".." and links stay as they are. If the current directory can't be
// found, the path comes back unchanged and still relative.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string cwd(4096, '\0');
  // ERANGE means that the buffer was too small, so it is doubled and the call repeated.
  while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) return path;
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  if (path.empty()) return cwd;
  std::string rel = path;
  while (rel.starts_with("./")) rel.erase(0, 2);
  if (rel.empty() || rel == ".") return cwd;
  // In the root directory cwd already ends in a slash, and a second one is not added.
  if (cwd.back() != '/') cwd += '/';
  return cwd + rel;
}

// The backup lies in the same directory, so files that differ only in their extension share one
// backup name.
std::string BackupName(const std::string& path) { return ReplaceExtension(path, ".BAK"); }

std::string ExportFileName(const std::string& chosen) { return ReplaceExtension(chosen, kStoreExtension); }

std::string ProgramDirectory() {
  std::string buffer(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without saying so, so a completely filled buffer is treated as a
  // failure. The current directory then takes the place of the program's.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return AbsolutePath(".");
  buffer.resize(static_cast<std::size_t>(n));
  const std::size_t slash = buffer.rfind('/');
  // For a program directly in the root, the text before the slash would be empty, so "/" is
  // returned.
  return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

std::string ProgramStorePath() {
  std::string dir = ProgramDirectory();
  if (dir.back() != '/') dir += '/';
  return dir + kStoreFileName;
}

}  // namespace verbena
