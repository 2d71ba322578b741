#include "updater.h"

#include "pak_format.h"
#include "posix_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace bundlex {
namespace {

constexpr std::string_view kBanner = "Bundlex - adds files to Quake PAK archives";
constexpr std::string_view kUsage = "Usage : Bundlex <pakfile> <file> [<file>...]";

constexpr std::string_view kOpenError = "Coun't open file";
constexpr std::string_view kNotPackError = "not a PACK file";
constexpr std::string_view kFormatError = "file format error";
constexpr std::string_view kNameError = "file path and name too long (max. 56 characters)";
constexpr std::string_view kWriteError = "file write error (disk full ?)";
constexpr std::string_view kReadError = "file read error";
constexpr std::string_view kTooLargeError = "archive too large (max. 2 GiB)";

// Ends the run with "  ERROR: <message>." and exit code 1.
struct Failure {
    std::string_view message;
};

void put_line(std::ostream& out, std::string_view head, std::string_view tail = {})
{
    out << head << tail << '\n';
    out.flush();
}

void put_error(std::ostream& out, std::string_view message)
{
    out << "  ERROR: " << message << ".\n";
    out.flush();
}

class Update {
public:
    Update(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           std::size_t block_size)
        : archive_path_(args.front()), files_(args.begin() + 1, args.end()), out_(out), err_(err),
          block_size_(std::max<std::size_t>(block_size, 1))
    {
    }

    void run()
    {
        put_line(out_, "Updating: ", archive_path_);
        std::string why;
        archive_ = PosixFile::open_locked(archive_path_, PosixFile::Access::ReadWriteExclusive, why);
        if (!archive_.is_open())
            throw Failure{kOpenError};

        read_directory();
        make_member_names();
        check_replaced_members();
        check_final_size();
        buffer_ = std::make_unique<unsigned char[]>(block_size_);

        // While the update runs the archive carries no valid header, so that an interrupted run
        // is never taken for a valid archive.
        const std::array<unsigned char, kHeaderSize> zeros{};
        write(zeros.data(), zeros.size(), 0);
        sync();

        for (std::size_t i = 0; i < files_.size(); ++i)
            put_file(files_[i], names_[i]);

        write_directory_and_header();
    }

private:
    void write(const void* data, std::size_t count, std::int64_t offset)
    {
        if (!archive_.write_at(data, count, offset))
            throw Failure{kWriteError};
    }

    void sync()
    {
        if (!archive_.sync())
            throw Failure{kWriteError};
    }

    static void check(const CopyResult& result)
    {
        switch (result.status) {
        case CopyResult::Status::Ok:
            return;
        case CopyResult::Status::ReadError:
            throw Failure{kReadError};
        case CopyResult::Status::WriteError:
            throw Failure{kWriteError};
        case CopyResult::Status::TooLarge:
            throw Failure{kTooLargeError};
        }
    }

    // Reads and checks the header and the directory before anything is written, so that a
    // damaged archive is refused unchanged.
    void read_directory()
    {
        std::array<unsigned char, kHeaderSize> head{};
        if (archive_.read_at(head.data(), head.size(), 0) != std::int64_t{kHeaderSize})
            throw Failure{kNotPackError};
        const std::optional<PakHeader> header = decode_header(head.data());
        if (!header)
            throw Failure{kNotPackError};

        const std::int64_t file_size = archive_.size();
        const std::int64_t dir_offset = header->dir_offset;
        const std::int64_t dir_length = header->dir_length;
        if (file_size < 0 || dir_offset < 0 || dir_length < 0 || dir_offset + dir_length > file_size ||
            (dir_length > 0 && dir_offset < std::int64_t{kHeaderSize}))
            throw Failure{kFormatError};

        // A remainder of less than one entry is dropped.
        const auto count = static_cast<std::size_t>(dir_length) / kEntrySize;
        entries_.reserve(count + files_.size());
        std::array<unsigned char, kEntrySize * 128> chunk{};
        for (std::size_t done = 0; done < count;) {
            const std::size_t n = std::min(count - done, chunk.size() / kEntrySize);
            const std::int64_t bytes = static_cast<std::int64_t>(n * kEntrySize);
            if (archive_.read_at(chunk.data(), n * kEntrySize,
                                 dir_offset + static_cast<std::int64_t>(done * kEntrySize)) != bytes)
                throw Failure{kFormatError};
            for (std::size_t i = 0; i < n; ++i) {
                const PakEntry entry = decode_entry(chunk.data() + i * kEntrySize);
                if (entry.offset < std::int64_t{kHeaderSize} || entry.length < 0 ||
                    std::int64_t{entry.offset} + entry.length > file_size)
                    throw Failure{kFormatError};
                entries_.push_back(entry);
            }
            done += n;
        }
    }

    // Every member name is checked before the first write, so that a name that is too long
    // leaves the archive as it was. An argument too long for a member name is refused the same
    // way, whatever its length.
    void make_member_names()
    {
        names_.reserve(files_.size());
        for (const std::string& file : files_) {
            std::string name = member_name(file);
            if (name.size() > kMaxNameLength)
                throw Failure{kNameError};
            names_.push_back(std::move(name));
        }
    }

    std::optional<std::size_t> find_last(std::string_view name) const
    {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            if (names_match(entries_[i], name))
                return i;
        }
        return std::nullopt;
    }

    // Cutting a member out moves everything behind it down. That is only sound when no other
    // entry shares its bytes or points into them; otherwise the other entry would lose its data
    // or end up pointing in front of it. Such an archive is refused before the first write.
    void check_replaced_members() const
    {
        std::unordered_set<std::string_view> seen;
        for (const std::string& name : names_) {
            if (!seen.insert(name).second)
                continue;  // a name given again replaces the member added for it just before
            const std::optional<std::size_t> found = find_last(name);
            if (!found || entries_[*found].length == 0)
                continue;  // nothing to cut out
            const PakEntry& cut = entries_[*found];
            const std::int64_t begin = cut.offset;
            const std::int64_t end = begin + cut.length;
            for (std::size_t j = 0; j < entries_.size(); ++j) {
                if (j == *found)
                    continue;
                const PakEntry& other = entries_[j];
                const bool shares = other.length > 0 && other.offset < end &&
                                    begin < std::int64_t{other.offset} + other.length;
                const bool points_inside = begin < other.offset && other.offset < end;
                if (shares || points_inside)
                    throw Failure{kFormatError};
            }
        }
    }

    // The format's offsets are signed 32-bit, so the archive cannot grow past 2 GiB. Where the
    // files' sizes show that it would, the update is refused before the first write; the copy
    // checks again for files that grow meanwhile or do not tell their size. The estimate is an
    // upper bound: cutting a member out lowers the end of the data by at least its length.
    void check_final_size() const
    {
        std::int64_t end = data_end();
        auto count = static_cast<std::int64_t>(entries_.size());
        std::unordered_map<std::string_view, std::int64_t> added;  // name -> size put in for it
        for (std::size_t i = 0; i < files_.size(); ++i) {
            const std::optional<std::int64_t> size = archive_.size_of_other_file(files_[i]);
            if (!size)
                continue;  // passed over when its turn comes
            if (const auto it = added.find(names_[i]); it != added.end()) {
                end -= it->second;
                --count;
            } else if (const std::optional<std::size_t> found = find_last(names_[i])) {
                end -= entries_[*found].length;
                --count;
            }
            end += *size;
            ++count;
            added[names_[i]] = *size;
        }
        if (end + count * static_cast<std::int64_t>(kEntrySize) > kMaxOffset)
            throw Failure{kTooLargeError};
    }

    std::int64_t data_end() const
    {
        std::int64_t end = kHeaderSize;
        for (const PakEntry& entry : entries_)
            end = std::max(end, std::int64_t{entry.offset} + entry.length);
        return end;
    }

    void put_file(const std::string& file, const std::string& name)
    {
        std::string why;
        const PosixFile source = PosixFile::open_locked(file, PosixFile::Access::ReadShared, why);
        if (!source.is_open()) {
            err_ << "warning: can't open \"" << file << "\" (" << why << "), passed over\n";
            err_.flush();
            return;
        }

        if (const std::optional<std::size_t> found = find_last(name)) {
            put_line(out_, "removing: ", name);
            const std::int64_t offset = entries_[*found].offset;
            const std::int64_t length = entries_[*found].length;
            if (length > 0)
                check(copy_blocks(archive_, offset + length, archive_, offset, buffer_.get(),
                                  block_size_, std::numeric_limits<std::int64_t>::max()));
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*found));
            for (PakEntry& entry : entries_) {
                if (entry.offset > offset)
                    entry.offset -= static_cast<std::int32_t>(length);
            }
        }

        put_line(out_, "  adding: ", file);
        const std::int64_t start = data_end();
        if (start > kMaxOffset)
            throw Failure{kTooLargeError};
        const CopyResult copied =
            copy_blocks(source, 0, archive_, start, buffer_.get(), block_size_, kMaxOffset);
        check(copied);
        entries_.push_back(make_entry(name, static_cast<std::int32_t>(start),
                                      static_cast<std::int32_t>(copied.copied)));
    }

    // Data and directory first, then the file is cut behind the directory and flushed, and only
    // then does the archive get its header back.
    void write_directory_and_header()
    {
        const std::int64_t dir_offset = data_end();
        const std::int64_t dir_length = static_cast<std::int64_t>(entries_.size() * kEntrySize);
        if (dir_offset + dir_length > kMaxOffset)
            throw Failure{kTooLargeError};

        std::array<unsigned char, kEntrySize * 128> chunk{};
        std::size_t filled = 0;
        std::int64_t at = dir_offset;
        for (const PakEntry& entry : entries_) {
            encode_entry(entry, chunk.data() + filled);
            filled += kEntrySize;
            if (filled == chunk.size()) {
                write(chunk.data(), filled, at);
                at += static_cast<std::int64_t>(filled);
                filled = 0;
            }
        }
        if (filled > 0)
            write(chunk.data(), filled, at);

        if (!archive_.truncate(dir_offset + dir_length))
            throw Failure{kWriteError};
        sync();

        std::array<unsigned char, kHeaderSize> head{};
        encode_header({static_cast<std::int32_t>(dir_offset), static_cast<std::int32_t>(dir_length)},
                      head.data());
        write(head.data(), head.size(), 0);
        sync();
    }

    std::string archive_path_;
    std::vector<std::string> files_;
    std::vector<std::string> names_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t block_size_;
    PosixFile archive_;
    std::vector<PakEntry> entries_;
    std::unique_ptr<unsigned char[]> buffer_;
};

}  // namespace

int run_bundlex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::size_t block_size)
{
    if (args.size() < 2) {
        put_line(out, kBanner);
        put_line(out, kUsage);
        return 2;
    }
    try {
        Update(args, out, err, block_size).run();
        return 0;
    } catch (const Failure& failure) {
        put_error(out, failure.message);
    } catch (const std::bad_alloc&) {
        put_error(out, "not enough memory");
    }
    return 1;
}

}  // namespace bundlex
