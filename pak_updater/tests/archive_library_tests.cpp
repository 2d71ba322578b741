// The archive library another program links: listing, reading one member, and putting one member
// from memory through the journalled update, stopped at every write.
#include "pak_archive.h"
#include "pak_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace bundlex {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The tests replace the member at index 1, which has one member in front of it and two behind, so
// a replacement has to close a gap in the middle.
const std::vector<Member> kMembers{{"players/male/tris.md2", pattern(5000, 1)},
                                   {"players/male/grunt.pcx", pattern(20000, 2)},
                                   {"players/male/grunt_i.pcx", pattern(900, 3)},
                                   {"sound/pain.wav", pattern(12000, 4)}};

// Nothing but the archive is left beside it: no journal, no staged bytes.
void expect_nothing_beside(const ScratchDir& dir)
{
    // Only the top level is walked, which is enough: a leftover folder is itself an entry with
    // another name.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "a.pak") << e.path() << " is left";
}

TEST(ArchiveLibraryTest, ListsAndReadsMembers)
{
    ScratchDir dir;
    write_bytes(dir / "a.pak", pak_bytes(kMembers));
    ArchiveError error;
    const auto members = list_archive(dir / "a.pak", error);
    ASSERT_TRUE(members) << error.reason;
    ASSERT_EQ(members->size(), kMembers.size());
    // Members are expected back to back from offset 12 in the order given: 12, 5012, 25012 and
    // 25912.
    std::int64_t offset = 12;
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        EXPECT_EQ((*members)[i].name, kMembers[i].name);
        EXPECT_EQ((*members)[i].offset, offset);
        EXPECT_EQ((*members)[i].size, static_cast<std::int64_t>(kMembers[i].data.size()));
        offset += (*members)[i].size;
    }
    // The name is asked for in other letter case than it is stored, so the lookup has to ignore
    // case.
    const auto bytes = read_archive_member(dir / "a.pak", "Players/Male/GRUNT.pcx", error);
    ASSERT_TRUE(bytes) << error.reason;
    EXPECT_TRUE(*bytes == kMembers[1].data);

    // The same error object serves several calls, so each failure must set its own message.
    EXPECT_FALSE(read_archive_member(dir / "a.pak", "players/male/none.pcx", error));
    EXPECT_EQ(error.message, "no such member");
    write_bytes(dir / "b.pak", "not an archive");
    EXPECT_FALSE(list_archive(dir / "b.pak", error));
    EXPECT_EQ(error.message, "not a PACK file");
}

TEST(ArchiveLibraryTest, PutsAMemberFromMemory)
{
    ScratchDir dir;
    write_bytes(dir / "a.pak", pak_bytes(kMembers));
    const std::string painted = pattern(20000, 9);
    ArchiveError error;
    ASSERT_TRUE(put_archive_member(dir / "a.pak", "players/male/grunt.pcx", painted, error)) << error.reason;
    // The replaced member goes to the end and the others close up, even though the new bytes have
    // the same size as the old ones.
    EXPECT_TRUE(read_bytes(dir / "a.pak") ==
                pak_bytes({kMembers[0], kMembers[2], kMembers[3], {"players/male/grunt.pcx", painted}}));

    // This name is not in the archive yet, so the put adds a member instead of replacing one.
    ASSERT_TRUE(put_archive_member(dir / "a.pak", "players/female/new.pcx", "new", error)) << error.reason;
    const auto bytes = read_archive_member(dir / "a.pak", "players/female/new.pcx", error);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "new");
    expect_nothing_beside(dir);

    // Refused names: 56 characters, which fill the name field and leave no room for its zero, a
    // step to the parent folder, an absolute path, a name ending in a slash, and an empty one.
    for (const std::string& bad : {std::string(56, 'n'), std::string("../up.pcx"), std::string("/abs.pcx"),
                                   std::string("folder/"), std::string()}) {
        // Taken afresh for each name, so a failure points at the name that changed the archive.
        const std::string before = read_bytes(dir / "a.pak");
        EXPECT_FALSE(put_archive_member(dir / "a.pak", bad, "x", error)) << bad;
        EXPECT_TRUE(read_bytes(dir / "a.pak") == before) << bad;
    }
    expect_nothing_beside(dir);
}

TEST(ArchiveLibraryTest, ASaveRemovesTheStagedBytesThatAKilledSaveLeft)
{
    ScratchDir dir;
    write_bytes(dir / "a.pak", pak_bytes(kMembers));
    // The stale folder has a subfolder with a file in it, so removing it must go all the way down.
    fs::create_directories(dir / "a.pak.put-Stale1/players");
    write_bytes(dir / "a.pak.put-Stale1/players/x.pcx", "left");
    fs::create_directory(dir / "a.pak.put-InUse1");
    // The two folders share the name prefix and differ in this lock. flock belongs to the open
    // file, so another open of the folder conflicts with it even within this process.
    const int held = ::open((dir / "a.pak.put-InUse1").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ArchiveError error;
    ASSERT_TRUE(put_archive_member(dir / "a.pak", "x.pcx", "x", error)) << error.reason;
    EXPECT_FALSE(exists(dir / "a.pak.put-Stale1"));
    EXPECT_TRUE(exists(dir / "a.pak.put-InUse1")) << "a live save's folder was taken";
    ::close(held);
}

// Kills the process at its `stop_at`-th write to the archive or the journal.
class KillAtWrite : public WriteFaults {
public:
    explicit KillAtWrite(int stop_at) : stop_at_(stop_at) {}
    std::size_t before_write(int, std::int64_t, std::size_t count) override
    {
        // The process dies before any byte of this write goes out: with stop_at 3, writes 1 and 2
        // are complete and the third is missing.
        if (++writes_ == stop_at_)
            stop();
        return count;
    }
    void after_flush(int) override {}
    // SIGKILL cannot be caught, so no destructor or clean-up code runs. The exit behind it keeps
    // the promise not to return.
    [[noreturn]] void stop() override
    {
        ::raise(SIGKILL);
        ::_exit(99);
    }

private:
    int stop_at_;
    int writes_ = 0;
};

// A save killed at any write leaves the archive old or new once the interrupted update is
// finished, and every other member byte for byte as it was.
TEST(ArchiveLibraryTest, ASaveKilledAtAnyWriteLeavesTheArchiveOldOrNew)
{
    ScratchDir dir;
    const std::string painted = pattern(15000, 9);
    const std::string old_archive = pak_bytes(kMembers);
    const std::string new_archive =
        pak_bytes({kMembers[0], kMembers[2], kMembers[3], {"players/male/grunt.pcx", painted}});
    // Set once a child runs to its end, which means it made fewer than n writes and every earlier
    // stop has been tried.
    bool finished = false;
    int stops = 0;
    // Each round restores the old archive and stops one write later than the last. The bound only
    // keeps a run that never finishes from looping for ever.
    for (int n = 1; n < 10000 && !finished; ++n) {
        write_bytes(dir / "a.pak", old_archive);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The save runs in a child so that the kill spares the test. The child leaves by _exit, so
        // it never returns into the test and destroys none of the objects it shares by copy.
        if (child == 0) {
            KillAtWrite faults(n);
            UpdateOptions options;
            options.block_size = 4096; // many writes
            options.tuning.direct_window_min = 1000;
            options.faults = &faults;
            ArchiveError error;
            ::_exit(put_archive_member(dir / "a.pak", "players/male/grunt.pcx", painted, error, options) ? 0
                                                                                                         : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "write " << n;
            finished = true;
        } else {
            // Death by another signal is a crash of the save itself, not the planned stop.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "write " << n;
            ++stops;
        }
        ArchiveError error;
        // This must succeed after every round, also after the one where the save completed and
        // nothing is left to finish.
        ASSERT_TRUE(finish_interrupted_update(dir / "a.pak", error)) << "write " << n << ": " << error.reason;
        const std::string now = read_bytes(dir / "a.pak");
        EXPECT_TRUE(now == old_archive || now == new_archive) << "stopped at write " << n;
        if (finished) {
            // A save that reported success may not leave the old archive.
            EXPECT_TRUE(now == new_archive);
        }
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            // The bytes staged by a killed save, and a journal it was still writing, which the
            // next update removes.
            EXPECT_TRUE(name == "a.pak" || name.starts_with("a.pak.put-") || name == "a.pak.journal.new")
                << name << " is left";
        }
        // Leftovers are removed so that one stop cannot influence the next. The error code keeps a
        // failed removal from throwing.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().filename() != "a.pak")
                fs::remove_all(e.path(), ec);
        }
    }
    EXPECT_TRUE(finished);
    // Guards against a hook that is never called: the first child would then finish and the loop
    // would prove nothing.
    EXPECT_GT(stops, 10);
}

} // namespace
} // namespace bundlex
