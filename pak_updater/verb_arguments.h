// What the command line hands to a verb once its options are parsed.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bundlex {

struct VerbArguments {
    std::vector<std::string> operands; // the archive first
    bool force = false;                // --force
    bool long_listing = false;         // --long
    bool data = false;                 // --data
    std::string directory = ".";       // -C DIR
};

// The exit codes of the verbs: 0 done, 1 after an error, 2 after a usage error, 3 when the verb
// ran to its end but left some of its items undone (a file not added, a member not extracted).
inline constexpr int kVerbDone = 0;
inline constexpr int kVerbFailed = 1;
inline constexpr int kVerbUsage = 2;
inline constexpr int kVerbPartly = 3;

// Writes "bundlex: <message>: <reason>" (or without the reason) to `err` and returns kVerbFailed.
int report_failure(std::ostream& err, const std::string& message, const std::string& reason);

} // namespace bundlex
