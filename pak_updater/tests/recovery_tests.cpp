// An update stopped at any moment is finished by the next run: the program is killed at every one
// of its writes in turn (and, separately, in the middle of each), and the run that follows must
// leave exactly the archive that an uninterrupted update gives.
#include "pak_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace bundlex {
namespace {

using namespace testing_support;

using Env = std::vector<std::pair<std::string, std::string>>;

struct Scenario {
    const char* label;
    std::string archive;                                    // the archive's bytes before the update
    std::vector<std::pair<std::string, std::string>> files; // written beside it
    std::vector<std::string> args;                          // after the archive
    Env tuning;                                             // small blocks and windows: many steps
};

void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.label;
}

const Env kDirectWindows{{"BUNDLEX_BLOCK", "64"}, {"BUNDLEX_DIRECT_WINDOW_MIN", "100"}};
const Env kScratchWindows{
    {"BUNDLEX_BLOCK", "16"}, {"BUNDLEX_DIRECT_WINDOW_MIN", "100"}, {"BUNDLEX_SCRATCH_WINDOW", "128"}};

std::vector<Scenario> scenarios()
{
    const Member a{"pics/a.pcx", pattern(300, 1)};
    const Member b{"sound/b.wav", pattern(1000, 2)};
    const Member c{"maps/c.bsp", pattern(700, 3)};
    const Member tiny{"tiny.txt", pattern(30, 4)};
    // The directory in front of the data, and bytes behind the data that no entry names.
    const std::string odd = header_bytes(12, 128) + entry_bytes("x.txt", 140, 500) +
                            entry_bytes("y.txt", 640, 90) + pattern(500, 5) + pattern(90, 6) + "stray bytes";
    return {
        {"ReplaceTheFirstInWindowsOfItsLength",
         pak_bytes({a, b, c}),
         {{"pics/a.pcx", pattern(200, 9)}},
         {"pics/a.pcx"},
         kDirectWindows},
        {"ReplaceASmallFirstThroughTheScratchArea",
         pak_bytes({tiny, b, c}),
         {{"tiny.txt", pattern(50, 9)}},
         {"tiny.txt"},
         kScratchWindows},
        {"ReplaceTwiceAndAdd",
         pak_bytes({a, b, c}),
         {{"sound/b.wav", pattern(120, 7)}, {"new.txt", pattern(333, 8)}, {"SOUND/B.WAV", pattern(90, 9)}},
         {"sound/b.wav", "new.txt", "SOUND/B.WAV", "missing.txt"},
         kScratchWindows},
        {"AddOnly",
         pak_bytes({a}),
         {{"n1", pattern(150, 7)}, {"n2", pattern(10, 8)}},
         {"n1", "n2"},
         kDirectWindows},
        {"DirectoryInFrontOfTheData",
         odd,
         {{"x.txt", pattern(40, 7)}, {"z.txt", pattern(64, 8)}},
         {"x.txt", "z.txt"},
         kDirectWindows},
    };
}

class RecoveryTest : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override
    {
        const Scenario& s = GetParam();
        for (const auto& [name, data] : s.files) {
            const std::filesystem::path path = dir_ / name;
            std::filesystem::create_directories(path.parent_path());
            write_bytes(path, data);
        }
        // What an uninterrupted update gives, with the program's own block and window sizes.
        reset();
        const RunResult r = run({});
        ASSERT_EQ(r.exit_code, expected_code()) << r.out << r.err;
        expected_ = read_bytes(archive());
        expected_out_ = r.out;
    }

    std::string archive() const { return dir_ / "a.pak"; }

    // 3 when the scenario names a file that it does not write: that one is passed over.
    static int expected_code()
    {
        const Scenario& s = GetParam();
        for (const std::string& arg : s.args) {
            if (std::none_of(s.files.begin(), s.files.end(), [&](const auto& f) { return f.first == arg; }))
                return 3;
        }
        return 0;
    }
    std::string journal() const { return dir_ / "a.pak.journal"; }

    void reset()
    {
        write_bytes(archive(), GetParam().archive);
        std::filesystem::remove(journal());
        std::filesystem::remove(journal() + ".new");
    }

    std::vector<std::string> args(const std::vector<std::string>& files) const
    {
        std::vector<std::string> all{"a.pak"};
        all.insert(all.end(), files.begin(), files.end());
        return all;
    }

    RunResult run(const Env& env, bool faulty = false, const std::vector<std::string>* files = nullptr)
    {
        SpawnOptions options;
        options.working_dir = dir_.path();
        options.faulty = faulty;
        options.environment = env;
        return run_program(args(files ? *files : GetParam().args), options);
    }

    // Runs the test build stopped at its `stop_at`-th write; true when it got that far. With
    // `lose`, the writes not yet flushed are undone first ("all" or "alternate").
    bool stopped_run(std::uint64_t stop_at, bool tear, const std::vector<std::string>* files = nullptr,
                     const std::string& lose = "")
    {
        Env env = GetParam().tuning;
        env.emplace_back("BUNDLEX_STOP_AT_WRITE", std::to_string(stop_at));
        if (tear)
            env.emplace_back("BUNDLEX_TEAR_WRITE", "1");
        if (!lose.empty())
            env.emplace_back("BUNDLEX_LOSE_UNFLUSHED", lose);
        const RunResult r = run(env, true, files);
        if (r.exit_code == (files ? 0 : expected_code())) {
            EXPECT_EQ(read_bytes(archive()), expected_) << "an update with small windows differs";
            return false;
        }
        EXPECT_EQ(r.exit_code, kKilled) << r.out << r.err;
        return true;
    }

    // After a stop: either nothing has changed, or the journal is there to finish the update.
    void expect_recoverable(const std::string& where)
    {
        if (!exists(journal())) {
            EXPECT_EQ(read_bytes(archive()), GetParam().archive) << where << ": changed without a journal";
        }
    }

    void expect_finished_by_the_next_run(const std::string& where)
    {
        const bool had_journal = exists(journal());
        const RunResult r = run({});
        EXPECT_EQ(r.exit_code, expected_code()) << where << "\n" << r.out << r.err;
        EXPECT_EQ(r.out, expected_out_) << where;
        EXPECT_TRUE(read_bytes(archive()) == expected_) << where;
        EXPECT_FALSE(exists(journal())) << where;
        EXPECT_FALSE(exists(journal() + ".new")) << where;
        if (had_journal) {
            EXPECT_NE(r.err.find("interrupted"), std::string::npos) << where << "\n" << r.err;
        }
    }

    ScratchDir dir_;
    std::string expected_;
    std::string expected_out_;
};

TEST_P(RecoveryTest, AStopAtAnyWriteIsFinishedByTheNextRun)
{
    for (const bool tear : {false, true}) {
        for (std::uint64_t n = 1;; ++n) {
            ASSERT_LT(n, 100000u);
            reset();
            const std::string where = (tear ? "torn write " : "before write ") + std::to_string(n);
            if (!stopped_run(n, tear))
                break;
            expect_recoverable(where);
            expect_finished_by_the_next_run(where);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// A power cut loses the writes that were not flushed, in any order: here all of them, or every
// other one, at every write in turn. What was flushed must be enough for the next run.
TEST_P(RecoveryTest, APowerCutAtAnyWriteIsFinishedByTheNextRun)
{
    for (const std::string lose : {"all", "alternate"}) {
        for (std::uint64_t n = 1;; ++n) {
            ASSERT_LT(n, 100000u);
            reset();
            const std::string where = "power cut (" + lose + ") at write " + std::to_string(n);
            if (!stopped_run(n, false, nullptr, lose))
                break;
            expect_recoverable(where);
            expect_finished_by_the_next_run(where);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// The run that finishes the update is stopped too, at every one of its writes, and a third run
// finishes it.
TEST_P(RecoveryTest, AStoppedRecoveryIsFinishedByTheRunAfterIt)
{
    std::uint64_t total = 1;
    while (reset(), stopped_run(total, false))
        ++total;
    for (const std::uint64_t first : {total / 3, total / 2, total * 4 / 5}) {
        for (std::uint64_t second = 1;; ++second) {
            ASSERT_LT(second, 100000u);
            reset();
            ASSERT_TRUE(stopped_run(first, false));
            const std::string where =
                "stopped at " + std::to_string(first) + ", then at " + std::to_string(second);
            if (!stopped_run(second, true)) {
                EXPECT_EQ(read_bytes(archive()), expected_) << where;
                EXPECT_FALSE(exists(journal())) << where;
                break;
            }
            expect_finished_by_the_next_run(where);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// When a file argument is gone by the time of the next run, no member loses its data: a member
// that was being replaced keeps its old data (or has the new data if it was already copied), and
// every other member keeps its own.
TEST_P(RecoveryTest, AFileGoneBeforeTheNextRunCostsNoMemberItsData)
{
    const Scenario& s = GetParam();
    std::map<std::string, std::vector<std::string>> allowed; // member name -> data it may hold
    const std::optional<std::vector<Member>> old_members = read_members(s.archive);
    ASSERT_TRUE(old_members);
    for (const Member& m : *old_members)
        allowed[m.name].push_back(m.data);
    for (const auto& [file, data] : s.files) {
        std::string name = file;
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        allowed[name].push_back(data);
    }

    for (std::uint64_t n = 1;; ++n) {
        ASSERT_LT(n, 100000u);
        reset();
        for (const auto& [file, data] : s.files)
            write_bytes(dir_ / file, data);
        if (!stopped_run(n, false))
            break;
        const std::string where = "stopped at write " + std::to_string(n);
        for (const auto& [file, data] : s.files)
            std::filesystem::remove(dir_ / file);

        // 3 unless the stop came after every file was in.
        const RunResult r = run({});
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 3) << where << "\n" << r.out << r.err;
        EXPECT_FALSE(exists(journal())) << where;
        const std::optional<std::vector<Member>> members = read_members(read_bytes(archive()));
        ASSERT_TRUE(members) << where;
        std::map<std::string, int> count;
        for (const Member& m : *members) {
            const std::vector<std::string>& choices = allowed[m.name];
            EXPECT_NE(std::find(choices.begin(), choices.end(), m.data), choices.end())
                << where << ": member " << m.name << " holds data it never had";
            ++count[m.name];
        }
        for (const Member& m : *old_members)
            EXPECT_GE(count[m.name], 1) << where << ": member " << m.name << " is gone";
        if (::testing::Test::HasFailure())
            return;
    }
}

// The journal keeps its progress in two slots, written in turns. Damages the slot with the newest
// record, as a disk or an editor might after the run stopped; false when there is none.
bool damage_the_newest_record(const std::string& journal_path)
{
    std::string bytes = read_bytes(journal_path);
    const auto u64 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 8; ++i)
            v |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        return v;
    };
    constexpr std::size_t kPage = 4096; // a slot is one page for fewer than 250 files
    const std::size_t plan = (24 + u64(8) + kPage - 1) / kPage * kPage;
    std::size_t newest = 0;
    std::uint64_t newest_sequence = 0;
    for (const std::size_t slot : {plan, plan + kPage}) {
        if (slot + 24 <= bytes.size() && bytes.compare(slot, 7, "BXPROGR") == 0 &&
            u64(slot + 8) > newest_sequence) {
            newest = slot;
            newest_sequence = u64(slot + 8);
        }
    }
    if (newest == 0)
        return false;
    bytes[newest + 20] = static_cast<char>(bytes[newest + 20] ^ 0x5a);
    write_bytes(journal_path, bytes);
    return true;
}

// With its newest progress record unreadable, the next run may only fall back on the older record
// where redoing its step cannot write over data that has moved since: it either finishes the
// update exactly, or refuses and leaves the archive and the journal as they are.
TEST_P(RecoveryTest, ADamagedNewestRecordIsNeverFollowedOverMovedData)
{
    for (std::uint64_t n = 1;; ++n) {
        ASSERT_LT(n, 100000u);
        reset();
        if (!stopped_run(n, false))
            break;
        if (!exists(journal()) || !damage_the_newest_record(journal()))
            continue;
        const std::string where = "stopped at write " + std::to_string(n) + ", newest record damaged";
        const std::string stopped = read_bytes(archive());
        const std::string journal_bytes = read_bytes(journal());

        const RunResult r = run({});

        if (r.exit_code == expected_code()) {
            EXPECT_TRUE(read_bytes(archive()) == expected_) << where << ": finished with wrong data";
            EXPECT_FALSE(exists(journal())) << where;
        } else {
            EXPECT_EQ(r.exit_code, 1) << where << "\n" << r.out << r.err;
            EXPECT_TRUE(read_bytes(archive()) == stopped) << where << ": refused, but changed the archive";
            EXPECT_TRUE(exists(journal()) && read_bytes(journal()) == journal_bytes)
                << where << ": refused, but the journal is not kept";
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Updates, RecoveryTest, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return std::string(info.param.label); });

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_bytes(dir_ / "a.pak", before_);
        write_bytes(dir_ / "a.txt", pattern(2000, 9));
        write_bytes(dir_ / "other.txt", "other");
        options_.working_dir = dir_.path();
    }

    // Stops a replacement of the first member halfway through its move.
    void stop_halfway()
    {
        SpawnOptions stopped = options_;
        stopped.faulty = true;
        stopped.environment = {
            {"BUNDLEX_BLOCK", "64"}, {"BUNDLEX_DIRECT_WINDOW_MIN", "100"}, {"BUNDLEX_STOP_AT_WRITE", "40"}};
        ASSERT_EQ(run_program({"a.pak", "a.txt"}, stopped).exit_code, kKilled);
        ASSERT_TRUE(exists(dir_ / "a.pak.journal"));
        ASSERT_EQ(read_prefix(dir_ / "a.pak", 12), std::string(12, '\0'));
    }

    ScratchDir dir_;
    SpawnOptions options_;
    const std::string before_ =
        pak_bytes({{"a.txt", pattern(1000, 1)}, {"b.txt", pattern(3000, 2)}, {"c.txt", pattern(500, 3)}});
    const std::string after_ =
        pak_bytes({{"b.txt", pattern(3000, 2)}, {"c.txt", pattern(500, 3)}, {"a.txt", pattern(2000, 9)}});
};

// Another command finishes the interrupted update first, then does its own.
TEST_F(JournalTest, AnotherCommandFinishesTheInterruptedUpdateFirst)
{
    stop_halfway();

    const RunResult r = run_program({"a.pak", "other.txt"}, options_);

    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Updating: a.pak\n  adding: other.txt\n");
    EXPECT_NE(r.err.find("finished the update that was interrupted, before this one"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_bytes(dir_ / "a.pak"), pak_bytes({{"b.txt", pattern(3000, 2)},
                                                     {"c.txt", pattern(500, 3)},
                                                     {"a.txt", pattern(2000, 9)},
                                                     {"other.txt", "other"}}));
    EXPECT_FALSE(exists(dir_ / "a.pak.journal"));
}

// An archive put back whole (a backup copied over it) is not "finished" from an old journal: the
// journal is dropped and the command runs on the archive as it now is.
TEST_F(JournalTest, AJournalThatNoLongerFitsTheArchiveIsDropped)
{
    stop_halfway();
    write_bytes(dir_ / "a.pak", before_); // same file, written over in place

    const RunResult r = run_program({"a.pak", "a.txt"}, options_);

    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("does not describe the archive as it is now"), std::string::npos) << r.err;
    EXPECT_EQ(read_bytes(dir_ / "a.pak"), after_);
    EXPECT_FALSE(exists(dir_ / "a.pak.journal"));
}

// A journal beside an archive that is another file (here a copy of the half-updated one put in
// its place) is not applied to it: both are left alone.
TEST_F(JournalTest, AJournalOfAnotherFileIsNotApplied)
{
    stop_halfway();
    const std::string half = read_bytes(dir_ / "a.pak");
    const std::string journal = read_bytes(dir_ / "a.pak.journal");
    std::filesystem::rename(dir_ / "a.pak", dir_ / "kept.pak"); // so that its inode is not reused
    write_bytes(dir_ / "a.pak", half);

    const RunResult r = run_program({"a.pak", "a.txt"}, options_);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Updating: a.pak\n  ERROR: Coun't open file.\n");
    EXPECT_NE(r.err.find("belongs to another file"), std::string::npos) << r.err;
    EXPECT_TRUE(read_bytes(dir_ / "a.pak") == half);
    EXPECT_TRUE(read_bytes(dir_ / "a.pak.journal") == journal);
}

// A journal is evidence, not an order: one that does not fit the archive as it is now is set
// aside and changes nothing; one that the user running the program may not trust is refused and
// left alone.
struct AbuseCase {
    const char* label;
    bool stop_at_the_last_write; // else halfway through the move
    void (*abuse)(const std::string& dir, const std::string& before);
    enum class Then {
        SetAsideAndRun,   // the journal renamed, the command done on the archive as it is
        SetAsideAndLeave, // the journal renamed, the archive left as it is (no valid header)
        Refused,          // exit 1, archive and journal left as they are
    } then;
    const char* message; // on standard error
    bool needs_root = false;
};

void PrintTo(const AbuseCase& c, std::ostream* os)
{
    *os << c.label;
}

class JournalAbuseTest : public JournalTest, public ::testing::WithParamInterface<AbuseCase> {};

TEST_P(JournalAbuseTest, NeverChangesAByteOnItsWord)
{
    const AbuseCase& c = GetParam();
    if (c.needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the journal another owner";
    if (c.stop_at_the_last_write) {
        // The last write of an update is its header, after the journal has said "finishing".
        SpawnOptions counted = options_;
        counted.faulty = true;
        std::uint64_t last = 0;
        for (std::uint64_t n = 1;; ++n) {
            ASSERT_LT(n, 10000u);
            write_bytes(dir_ / "a.pak", before_);
            std::filesystem::remove(dir_ / "a.pak.journal");
            counted.environment = {{"BUNDLEX_STOP_AT_WRITE", std::to_string(n)}};
            if (run_program({"a.pak", "a.txt"}, counted).exit_code == 0)
                break;
            last = n;
        }
        write_bytes(dir_ / "a.pak", before_);
        std::filesystem::remove(dir_ / "a.pak.journal");
        counted.environment = {{"BUNDLEX_STOP_AT_WRITE", std::to_string(last)}};
        ASSERT_EQ(run_program({"a.pak", "a.txt"}, counted).exit_code, kKilled);
        ASSERT_EQ(read_prefix(dir_ / "a.pak", 12), std::string(12, '\0'));
    } else {
        stop_halfway();
    }
    c.abuse(dir_.path(), before_);
    const std::string archive = read_bytes(dir_ / "a.pak");
    const std::string journal = read_bytes(dir_ / "a.pak.journal");

    const RunResult r = run_program({"a.pak", "a.txt"}, options_);

    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    switch (c.then) {
    case AbuseCase::Then::SetAsideAndRun:
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.out, "Updating: a.pak\nremoving: a.txt\n  adding: a.txt\n");
        EXPECT_TRUE(read_bytes(dir_ / "a.pak") == after_);
        break;
    case AbuseCase::Then::SetAsideAndLeave:
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_TRUE(read_bytes(dir_ / "a.pak") == archive);
        break;
    case AbuseCase::Then::Refused:
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("\"a.pak.journal\""), std::string::npos) << r.err;
        EXPECT_TRUE(read_bytes(dir_ / "a.pak") == archive);
        EXPECT_TRUE(read_bytes(dir_ / "a.pak.journal") == journal);
        return;
    }
    EXPECT_FALSE(exists(dir_ / "a.pak.journal"));
    ASSERT_TRUE(exists(dir_ / "a.pak.journal.set-aside"));
    EXPECT_TRUE(read_bytes(dir_ / "a.pak.journal.set-aside") == journal);
}

void restore_the_backup(const std::string& dir, const std::string& before)
{
    write_bytes(dir + "/a.pak", before); // as cp does: the same file, written over
}

void replace_the_data(const std::string& dir, const std::string&)
{
    // Another half-updated archive copied over this one: a zero header, other data.
    const std::string archive = read_bytes(dir + "/a.pak");
    write_bytes(dir + "/a.pak", std::string(12, '\0') + pattern(archive.size() - 12, 77));
}

void open_to_everyone(const std::string& dir, const std::string&)
{
    ::chmod((dir + "/a.pak.journal").c_str(), 0666);
}

void link_from_elsewhere(const std::string& dir, const std::string&)
{
    std::filesystem::rename(dir + "/a.pak.journal", dir + "/planted");
    std::filesystem::create_symlink("planted", dir + "/a.pak.journal");
}

void give_to_another_user(const std::string& dir, const std::string&)
{
    ASSERT_EQ(::chown((dir + "/a.pak.journal").c_str(), 65534, 65534), 0);
    ::chmod((dir + "/a.pak.journal").c_str(), 0600);
}

void cut_the_journal_short(const std::string& dir, const std::string&)
{
    std::filesystem::resize_file(dir + "/a.pak.journal", 4196);
}

using Then = AbuseCase::Then;
INSTANTIATE_TEST_SUITE_P(
    Abuses, JournalAbuseTest,
    ::testing::Values(
        AbuseCase{"ArchiveRestoredWhileFinishing", true, restore_the_backup, Then::SetAsideAndRun,
                  "does not describe the archive as it is now"},
        AbuseCase{"ArchiveRestoredMidMove", false, restore_the_backup, Then::SetAsideAndRun,
                  "does not describe the archive as it is now"},
        AbuseCase{"DataReplacedWhileFinishing", true, replace_the_data, Then::SetAsideAndLeave,
                  "does not describe the archive as it is now"},
        AbuseCase{"DataReplacedMidMove", false, replace_the_data, Then::SetAsideAndLeave,
                  "does not describe the archive as it is now"},
        AbuseCase{"WritableByOthers", false, open_to_everyone, Then::Refused, "others may write it"},
        AbuseCase{"ASymbolicLink", false, link_from_elsewhere, Then::Refused, "a symbolic link"},
        AbuseCase{"OfAnotherUser", false, give_to_another_user, Then::Refused, "belongs to another user",
                  true},
        AbuseCase{"CutShort", false, cut_the_journal_short, Then::Refused, "journal damaged"}),
    [](const auto& info) { return std::string(info.param.label); });

// The real program, killed from outside (SIGKILL, SIGTERM, SIGINT, SIGHUP) at several moments of an update of
// tens of megabytes, with its own block and window sizes: the next run leaves exactly the archive an
// uninterrupted update gives.
struct KillCase {
    const char* label;
    std::size_t first_member; // replaced; below 1 MiB the move goes through the scratch area
};

void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.label;
}

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, AKilledLargeUpdateIsFinishedByTheNextRun)
{
    const KillCase& c = GetParam();
    ScratchDir dir;
    const std::vector<Member> members{{"first.bin", pattern(c.first_member, 1)},
                                      {"second.bin", pattern(24 << 20, 2)},
                                      {"third.bin", pattern(12 << 20, 3)}};
    const std::string before = pak_bytes(members);
    const std::string fresh = pattern(3 << 20, 4);
    write_bytes(dir / "first.bin", fresh);
    const std::string expected = pak_bytes({members[1], members[2], {"first.bin", fresh}});
    SpawnOptions options;
    options.working_dir = dir.path();

    write_bytes(dir / "a.pak", before);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_program({"a.pak", "first.bin"}, options).exit_code, 0);
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(read_bytes(dir / "a.pak"), expected);

    int killed = 0;
    const std::vector<std::pair<double, int>> kills{{0.05, SIGKILL}, {0.2, SIGTERM}, {0.4, SIGKILL},
                                                    {0.6, SIGINT},   {0.8, SIGHUP},  {0.95, SIGKILL}};
    for (const auto& [fraction, signal] : kills) {
        write_bytes(dir / "a.pak", before);
        SpawnOptions kill = options;
        kill.kill_after_seconds = whole * fraction;
        kill.kill_signal = signal;
        const RunResult first = run_program({"a.pak", "first.bin"}, kill);
        killed += first.exit_code > 128;
        const std::string where =
            "signal " + std::to_string(signal) + " after " + std::to_string(kill.kill_after_seconds) + " s";

        const RunResult second = run_program({"a.pak", "first.bin"}, options);
        EXPECT_EQ(second.exit_code, 0) << where << "\n" << second.out << second.err;
        EXPECT_EQ(second.out, "Updating: a.pak\nremoving: first.bin\n  adding: first.bin\n") << where;
        EXPECT_TRUE(read_bytes(dir / "a.pak") == expected) << where;
        EXPECT_FALSE(exists(dir / "a.pak.journal")) << where;
    }
    EXPECT_GT(killed, 0) << "no run was killed before it ended";
}

INSTANTIATE_TEST_SUITE_P(Sizes, KillTest,
                         ::testing::Values(KillCase{"WindowsOfTheMembersLength", 5 << 20},
                                           KillCase{"ScratchWindows", 300 << 10}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace bundlex
