/*
 * Encodes, writes, reads back and checks the journal file. Plan, progress and scratch label pass
 * through Writer into a byte string with a checksum, and Reader takes them apart in the same
 * order, so each writing and reading side must change together. Journal::create() lays out plan,
 * two progress slots, scratch area and save area in that order and gives the file its real name
 * last. Journal::open() computes the same offsets again from the stored plan and picks the newer
 * readable slot. Between the two, record() and label_scratch() only write; sync() makes their
 * bytes last.
 */
#include "journal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace bundlex {
namespace {

constexpr char kPlanMagic[8] = {'B', 'X', 'J', 'O', 'U', 'R', 'N', '2'};
constexpr char kProgressMagic[8] = {'B', 'X', 'P', 'R', 'O', 'G', 'R', '2'};
constexpr char kScratchMagic[8] = {'B', 'X', 'S', 'C', 'R', 'A', 'T', '2'};
constexpr std::int64_t kPage = 4096;
constexpr std::size_t kPlanPrefix = 24; // magic, payload length, payload checksum

std::int64_t round_up(std::int64_t n)
{
    // For n of 0 or more, the next multiple of kPage: 1 gives 4096, 4096 stays, 4097 gives 8192.
    return (n + kPage - 1) / kPage * kPage;
}

class Writer {
public:
    // The lowest byte goes first whatever the machine's own order: 0x0102 becomes 02 01 and six
    // zero bytes.
    void u64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes_.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void raw(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void text(const std::string& s)
    {
        // The length in front lets the text hold any byte, zero included; "ab" takes 8 + 2 bytes.
        u64(s.size());
        raw(s.data(), s.size());
    }
    void identity(const FileIdentity& id)
    {
        u64(id.device);
        u64(id.inode);
        i64(id.size);
        i64(id.modified_ns);
    }
    std::vector<unsigned char>& bytes() { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Reads what Writer wrote; every read past the end makes the reader fail.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    // After a failure this gives 0, which looks like a real value, so callers read a group of
    // fields and then ask ok(). take() has already moved at_, hence the - 8.
    std::uint64_t u64()
    {
        if (!take(8))
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t{data_[at_ - 8 + static_cast<std::size_t>(i)]} << (8 * i);
        return v;
    }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    void raw(void* out, std::size_t n)
    {
        if (take(n))
            std::memcpy(out, data_ + at_ - n, n);
    }
    std::string text()
    {
        const std::uint64_t n = u64();
        if (!take(n))
            return {};
        return {reinterpret_cast<const char*>(data_ + at_ - n), static_cast<std::size_t>(n)};
    }
    FileIdentity identity()
    {
        FileIdentity id;
        id.device = u64();
        id.inode = u64();
        id.size = i64();
        id.modified_ns = i64();
        return id;
    }

private:
    // at_ never passes size_, so the subtraction cannot wrap, while at_ + n could for a damaged
    // length. With size_ 48 and at_ 40, n = 8 passes and n = 9 fails. A failure sticks: later
    // reads fail too, even ones that would fit.
    bool take(std::uint64_t n)
    {
        if (!ok_ || n > size_ - at_) {
            ok_ = false;
            return false;
        }
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The order of the fields is the file format. The header and the entries have fixed sizes and
// carry no length; the two lists are preceded by their counts.
std::vector<unsigned char> encode_plan(const JournalPlan& plan)
{
    Writer w;
    w.identity(plan.archive);
    w.raw(plan.header.data(), plan.header.size());
    w.text(plan.working_directory);
    w.u64(plan.files.size());
    for (const JournalFile& f : plan.files) {
        w.text(f.argument);
        w.u64(f.usable ? 1 : 0);
        w.identity(f.identity);
        w.i64(f.window);
    }
    w.u64(plan.entries.size());
    for (const PakEntry& e : plan.entries) {
        unsigned char bytes[kEntrySize];
        encode_entry(e, bytes);
        w.raw(bytes, sizeof bytes);
    }
    w.i64(plan.final_size);
    w.i64(plan.save_capacity);
    w.i64(plan.scratch_capacity);
    return std::move(w.bytes());
}

std::optional<JournalPlan> decode_plan(const unsigned char* data, std::size_t size)
{
    Reader r(data, size);
    JournalPlan plan;
    plan.archive = r.identity();
    r.raw(plan.header.data(), plan.header.size());
    plan.working_directory = r.text();
    const std::uint64_t files = r.u64();
    // Testing ok() on each turn ends the loop at the first read past the end, so a damaged count
    // cannot keep it running.
    for (std::uint64_t i = 0; r.ok() && i < files; ++i) {
        JournalFile f;
        f.argument = r.text();
        f.usable = r.u64() != 0;
        f.identity = r.identity();
        f.window = r.i64();
        if (f.window < 0 || f.window > kMaxOffset)
            return std::nullopt;
        plan.files.push_back(std::move(f));
    }
    const std::uint64_t entries = r.u64();
    for (std::uint64_t i = 0; r.ok() && i < entries; ++i) {
        unsigned char bytes[kEntrySize];
        r.raw(bytes, sizeof bytes);
        plan.entries.push_back(decode_entry(bytes));
    }
    plan.final_size = r.i64();
    plan.save_capacity = r.i64();
    plan.scratch_capacity = r.i64();
    // The capacities set the offsets in lay_out() and the size that open() demands; a negative one
    // would put the areas on top of each other.
    if (!r.ok() || plan.save_capacity < 0 || plan.scratch_capacity < 0)
        return std::nullopt;
    return plan;
}

std::vector<unsigned char> encode_progress(const Progress& p)
{
    Writer w;
    w.raw(kProgressMagic, sizeof kProgressMagic);
    w.u64(p.sequence);
    w.u64(p.file);
    w.u64(static_cast<std::uint64_t>(p.phase));
    w.i64(p.window_from);
    w.i64(p.window_length);
    w.u64(p.scratch ? 1 : 0);
    w.u64(p.source_hash);
    w.u64(p.save_hash);
    w.u64(p.outcomes.size());
    for (const Outcome& o : p.outcomes) {
        w.u64(static_cast<std::uint64_t>(o.kind));
        w.i64(o.length);
    }
    std::vector<unsigned char>& bytes = w.bytes();
    // The sum covers everything before it, the magic included, and is taken before it is appended
    // itself.
    const std::uint64_t sum = checksum(bytes.data(), bytes.size());
    w.u64(sum);
    return std::move(bytes);
}

// data is a whole slot and usually longer than the record; the record's own count of outcomes
// tells where it ends, and bytes behind its checksum are not looked at.
std::optional<Progress> decode_progress(const unsigned char* data, std::size_t size, std::size_t file_count)
{
    if (size < sizeof kProgressMagic || std::memcmp(data, kProgressMagic, sizeof kProgressMagic) != 0)
        return std::nullopt;
    Reader r(data + sizeof kProgressMagic, size - sizeof kProgressMagic);
    Progress p;
    p.sequence = r.u64();
    p.file = static_cast<std::uint32_t>(r.u64());
    const std::uint64_t phase = r.u64();
    p.window_from = r.i64();
    p.window_length = r.i64();
    p.scratch = r.u64() != 0;
    p.source_hash = r.u64();
    p.save_hash = r.u64();
    const std::uint64_t count = r.u64();
    // There must be exactly one outcome for each file already dealt with, and no more files than
    // the plan has. This also bounds the loop below and the body length computed from count. The
    // phase is checked before the cast, so that no value outside the enum gets through.
    if (!r.ok() || count != p.file || p.file > file_count || phase > 2)
        return std::nullopt;
    p.phase = static_cast<Progress::Phase>(phase);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t kind = r.u64();
        const std::int64_t length = r.i64();
        if (kind > 2 || length < 0)
            return std::nullopt;
        p.outcomes.push_back({static_cast<Outcome::Kind>(kind), length});
    }
    // The magic, nine words and two words for each outcome: with 2 outcomes 8 + 8 * 13 = 112
    // bytes, and the checksum follows at 112.
    const std::size_t body = sizeof kProgressMagic + 8 * (9 + 2 * count);
    const std::uint64_t sum = r.u64();
    if (!r.ok() || sum != checksum(data, body))
        return std::nullopt;
    return p;
}

} // namespace

void Checksum::mix_stride(const unsigned char* data)
{
    // memcpy allows data at any alignment. The words are taken in the machine's own byte order, so
    // the checksum depends on it.
    for (std::size_t lane = 0; lane < 4; ++lane) {
        std::uint64_t word;
        std::memcpy(&word, data + 8 * lane, 8);
        lanes_[lane] = mixed(lanes_[lane], word);
    }
}

void Checksum::update(const unsigned char* data, std::size_t count)
{
    total_ += count;
    while (count > 0) {
        if (carried_ == 0) {
            // Whole strides straight from the data.
            for (; count >= kStride; data += kStride, count -= kStride)
                mix_stride(data);
            if (count == 0)
                break;
        }
        // Reached with less than a stride left or with bytes carried over from the last call.
        // After update() with 40 bytes, 8 are carried; 30 more first fill the carry with 24, which
        // is mixed, and the last 6 are carried in turn.
        const std::size_t n = std::min(kStride - carried_, count);
        std::memcpy(carry_ + carried_, data, n);
        carried_ += n;
        data += n;
        count -= n;
        if (carried_ == kStride) {
            mix_stride(carry_);
            carried_ = 0;
        }
    }
}

// Folds the lanes together, then the carried bytes one by one, then the total length. The state is
// left alone, so more data may be added afterwards.
std::uint64_t Checksum::value() const
{
    std::uint64_t h = lanes_[0];
    for (std::size_t lane = 1; lane < 4; ++lane)
        h = mixed(h, lanes_[lane]);
    for (std::size_t i = 0; i < carried_; ++i)
        h = (h ^ carry_[i]) * kPrime;
    return h ^ (total_ * kPrime);
}

std::uint64_t checksum(const unsigned char* data, std::size_t count)
{
    Checksum sum;
    sum.update(data, count);
    return sum.value();
}

std::string Journal::path_for(const std::string& archive_path)
{
    return archive_path + ".journal";
}

std::string Journal::temporary_path_for(const std::string& archive_path)
{
    // It lies in the journal's own folder, because create() renames it and a rename cannot cross
    // file systems.
    return archive_path + ".journal.new";
}

// The offsets are still 0 here: plan_size_ must be set and lay_out() called before anything is
// recorded or labelled.
Journal::Journal(std::string path, JournalPlan plan, PosixFile file)
    : path_(std::move(path)), plan_(std::move(plan)), file_(std::move(file))
{
}

void Journal::lay_out()
{
    // A record takes 88 bytes and 16 for each outcome, so the slot has room even when every file
    // has its outcome. With 3 files 96 + 48 = 144 is rounded up to 4096; after a plan of 4096
    // bytes the scratch area then starts at 12288.
    slot_size_ = round_up(static_cast<std::int64_t>(96 + 16 * plan_.files.size()));
    scratch_offset_ = plan_size_ + 2 * slot_size_;
    // Without scratch capacity there is no label space either, and scratch_offset_ equals
    // save_offset_: label_scratch() must not be called then, as it would write into the save area.
    // With a capacity of 10000 the area takes 4096 + 12288 bytes.
    const std::int64_t scratch =
        plan_.scratch_capacity > 0 ? kScratchLabelSpace + round_up(plan_.scratch_capacity) : 0;
    save_offset_ = scratch_offset_ + scratch;
}

std::optional<Journal> Journal::create(const std::string& path, const std::string& temporary,
                                       JournalPlan plan, WriteFaults* faults, std::string& why,
                                       bool& not_made)
{
    not_made = false;
    PosixFile file = PosixFile::create_new(temporary, why);
    if (!file.is_open()) {
        not_made = true;
        return std::nullopt;
    }
    file.set_faults(faults);
    Journal journal(path, std::move(plan), std::move(file));

    const std::vector<unsigned char> payload = encode_plan(journal.plan_);
    Writer head;
    head.raw(kPlanMagic, sizeof kPlanMagic);
    head.u64(payload.size());
    head.u64(checksum(payload.data(), payload.size()));
    head.raw(payload.data(), payload.size());
    journal.plan_size_ = round_up(static_cast<std::int64_t>(head.bytes().size()));
    journal.lay_out();

    const std::int64_t total = journal.save_offset_ + journal.plan_.save_capacity;
    // errno is turned into text first, since unlink may overwrite it.
    const auto fail = [&]() -> std::optional<Journal> {
        why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return std::nullopt;
    };
    // Taking the whole size now makes a full disk show here rather than in the middle of a move;
    // open() also refuses a journal shorter than this.
    if (!journal.file_.reserve(0, total))
        return fail();
    if (!journal.file_.write_at(head.bytes().data(), head.bytes().size(), 0))
        return fail();
    // The first record gets sequence 1 and so goes into the second slot.
    if (!journal.record(Progress{}) || !journal.file_.sync())
        return fail();
    // Renaming only after the flush keeps a half-written plan from appearing under path. A journal
    // already at path would be replaced, so the caller must have dealt with it before.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        not_made = true;
        return fail();
    }
    sync_directory_of(path);
    return journal;
}

std::optional<Journal> Journal::open(const std::string& path, unsigned archive_owner, std::string& why)
{
    PosixFile file = PosixFile::open_existing(path, why);
    if (!file.is_open())
        return std::nullopt;
    // Anyone who can list the folder may create a file of this name; only one the user made
    // tells what the user's update did.
    const std::optional<PosixFile::Ownership> ownership = file.ownership();
    if (!ownership) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (ownership->owner != archive_owner && ownership->owner != static_cast<unsigned>(::geteuid())) {
        why = "it belongs to another user";
        return std::nullopt;
    }
    // 022 is the write permission of group and others: mode 0664 leaves 020 and is refused, 0644
    // leaves 0 and passes.
    if ((ownership->mode & 022) != 0) {
        why = "others may write it";
        return std::nullopt;
    }
    unsigned char prefix[kPlanPrefix];
    if (file.read_at(prefix, sizeof prefix, 0) != std::int64_t{kPlanPrefix} ||
        std::memcmp(prefix, kPlanMagic, sizeof kPlanMagic) != 0) {
        why = "not a journal of this program";
        return std::nullopt;
    }
    Reader r(prefix + sizeof kPlanMagic, 16);
    const std::uint64_t length = r.u64();
    const std::uint64_t sum = r.u64();
    const std::int64_t size = file.size();
    // Checked before the vector is made, so that a damaged length cannot ask for more memory than
    // the file has bytes.
    if (size < 0 || length > static_cast<std::uint64_t>(size)) {
        why = "journal damaged";
        return std::nullopt;
    }
    std::vector<unsigned char> payload(static_cast<std::size_t>(length));
    if (file.read_at(payload.data(), payload.size(), kPlanPrefix) !=
            static_cast<std::int64_t>(payload.size()) ||
        checksum(payload.data(), payload.size()) != sum) {
        why = "journal damaged";
        return std::nullopt;
    }
    std::optional<JournalPlan> plan = decode_plan(payload.data(), payload.size());
    if (!plan) {
        why = "journal damaged";
        return std::nullopt;
    }
    Journal journal(path, std::move(*plan), std::move(file));
    // Must come to the same value as in create(), or the slots would be looked for in the wrong
    // place: a payload of 5000 bytes gives 5024, rounded up to 8192.
    journal.plan_size_ = round_up(static_cast<std::int64_t>(kPlanPrefix + length));
    journal.lay_out();

    // Everything the journal was made with must be there: the scratch and save areas too.
    if (size < journal.save_offset_ + journal.plan_.save_capacity) {
        why = "journal damaged (cut short)";
        return std::nullopt;
    }

    std::optional<Progress> latest;
    bool lost[2] = {false, false}; // the slot holds something, but no readable record
    std::vector<unsigned char> slot(static_cast<std::size_t>(journal.slot_size_));
    for (int i = 0; i < 2; ++i) {
        const std::int64_t n =
            journal.file_.read_at(slot.data(), slot.size(), journal.plan_size_ + i * journal.slot_size_);
        if (n != static_cast<std::int64_t>(slot.size())) {
            why = "journal damaged";
            return std::nullopt;
        }
        const std::optional<Progress> p =
            decode_progress(slot.data(), static_cast<std::size_t>(n), journal.plan_.files.size());
        // A slot of nothing but zeros was never used and counts as no loss. If record 7 is read
        // from slot 1 and slot 0 holds unreadable bytes, those may have been record 8, so
        // newer_record_lost_ becomes true.
        if (!p)
            lost[i] = std::any_of(slot.begin(), slot.end(), [](unsigned char b) { return b != 0; });
        else if (!latest || p->sequence > latest->sequence)
            latest = p;
    }
    if (!latest) {
        why = "journal damaged";
        return std::nullopt;
    }
    // The latest record sits in the slot of its sequence number's parity.
    journal.newer_record_lost_ = lost[(latest->sequence + 1) % 2];
    journal.progress_ = std::move(*latest);
    return journal;
}

bool Journal::record(Progress progress)
{
    // Whatever sequence the caller set is replaced. After record 7 in slot 1, record 8 goes into
    // slot 0 over record 6, so a torn write still leaves 7. That holds only if 7 was flushed
    // before: two records without a sync() between them could both be lost in a power cut.
    progress.sequence = progress_.sequence + 1;
    const std::vector<unsigned char> bytes = encode_progress(progress);
    const std::int64_t slot = plan_size_ + static_cast<std::int64_t>(progress.sequence % 2) * slot_size_;
    if (!file_.write_at(bytes.data(), bytes.size(), slot))
        return false;
    // Changed only after the write succeeded, so a failed record() can be tried again with the
    // same number and slot.
    progress_ = std::move(progress);
    return true;
}

bool Journal::label_scratch(const ScratchLabel& label)
{
    Writer w;
    w.raw(kScratchMagic, sizeof kScratchMagic);
    w.u64(label.file);
    w.i64(label.from);
    w.i64(label.length);
    w.u64(label.hash);
    // Covers the magic and four words, 40 bytes; with the sum the label takes the 48 bytes that
    // scratch_label() reads.
    const std::uint64_t sum = checksum(w.bytes().data(), w.bytes().size());
    w.u64(sum);
    return file_.write_at(w.bytes().data(), w.bytes().size(), scratch_offset_);
}

std::optional<ScratchLabel> Journal::scratch_label() const
{
    // Without a scratch area this offset belongs to the save area, whose bytes must not be taken
    // for a label.
    if (plan_.scratch_capacity <= 0)
        return std::nullopt;
    unsigned char bytes[48];
    if (file_.read_at(bytes, sizeof bytes, scratch_offset_) != std::int64_t{sizeof bytes} ||
        std::memcmp(bytes, kScratchMagic, sizeof kScratchMagic) != 0)
        return std::nullopt;
    Reader r(bytes + sizeof kScratchMagic, sizeof bytes - sizeof kScratchMagic);
    ScratchLabel label;
    label.file = r.u64();
    label.from = r.i64();
    label.length = r.i64();
    label.hash = r.u64();
    const std::uint64_t sum = r.u64();
    // The length must lie in 1 to scratch_capacity, so that reading the window stays inside the
    // area. file and from are not compared with the plan here.
    if (!r.ok() || sum != checksum(bytes, 40) || label.length <= 0 || label.length > plan_.scratch_capacity)
        return std::nullopt;
    return label;
}

std::string Journal::set_aside(std::string& why)
{
    // Tries ".set-aside", then ".set-aside.2" up to ".set-aside.99". Only a name already taken
    // leads to the next one; another error ends the search.
    for (int n = 1; n < 100; ++n) {
        const std::string name = path_ + ".set-aside" + (n == 1 ? std::string() : "." + std::to_string(n));
        if (rename_without_replacing(path_, name)) {
            sync_directory_of(path_);
            // path_ follows the file, so a later remove() acts on the new name.
            path_ = name;
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    why = std::strerror(errno);
    return {};
}

bool Journal::remove(std::string& why)
{
    if (::unlink(path_.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The folder is not flushed: the journal is only removed once the archive it describes is
    // whole and lasting (complete, or as it was before the update), and a journal that a power
    // cut brings back then names either an update at its end, whose header and directory the next
    // run finds as it would write them and writes again unchanged, or one that had not begun,
    // which the next run drops. Whatever next flushes the folder makes the removal last.
    return true;
}

} // namespace bundlex
