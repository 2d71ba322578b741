/*
 * Turns the argument list into one action and an exit code. run_command_line answers a lone help
 * request, then looks the first argument up in the verb table; a match goes to run_verb, which
 * parses the rest against what that table row permits and calls the row's handler. Other lists of
 * two or more arguments go to the update, the first being the archive and the rest expanded from
 * folders to files. The same table feeds help_text, so a row added there is both accepted and
 * documented.
 */
#include "command_line.h"

#include "create_command.h"
#include "extract_command.h"
#include "file_arguments.h"
#include "list_command.h"
#include "verb_arguments.h"
#include "verify_command.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace bundlex {
namespace {

enum class Option { Force, Long, Data, Directory };

// Ties the spelling typed to the option it sets. Being listed here is not enough: run_verb also
// wants the option in the verb's own list.
struct VerbOption {
    std::string_view name;
    Option option;
};

constexpr VerbOption kOptions[] = {{"--force", Option::Force},
                                   {"--long", Option::Long},
                                   {"--data", Option::Data},
                                   {"-C", Option::Directory}};

// One row of the verb table. run_verb checks options and operand counts against it before calling
// run, so a handler may rely on operands.front() when least_operands is 1.
struct Verb {
    std::string_view name;
    std::string_view short_name; // empty for none
    std::string_view synopsis;   // after the verb's name
    std::string_view summary;
    std::vector<Option> options;
    std::size_t least_operands; // the archive included
    std::size_t most_operands;  // SIZE_MAX for any number
    int (*run)(const VerbArguments&, std::ostream&, std::ostream&);
};

// Built on the first call and kept until the program ends, so the pointers find_verb hands out
// stay valid. Help lists the verbs in this order.
const std::vector<Verb>& verbs()
{
    static const std::vector<Verb> table = {
        {"--list",
         "-l",
         "PAK [--long]",
         "list the members: name, size and offset, separated by tabs, in directory order; --long adds the "
         "CRC-32 of each member",
         {Option::Long},
         1,
         1,
         run_list},
        {"--extract",
         "-x",
         "PAK [NAME|PATTERN...] [-C DIR] [--force]",
         "write the members (all, or those matching a name or shell pattern) under DIR with their folders; "
         "names that would leave DIR are refused, existing files kept unless --force",
         {Option::Directory, Option::Force},
         1,
         SIZE_MAX,
         run_extract},
        {"--verify",
         "",
         "PAK [--data]",
         "check the header and the directory (and with --data read every member); exit 0 when sound, 1 "
         "with every problem listed",
         {Option::Data},
         1,
         1,
         run_verify},
        {"--create",
         "",
         "PAK FILE|DIR... [--force]",
         "make a new archive of the files, written under a temporary name and renamed when whole; an "
         "existing PAK is replaced only with --force",
         {Option::Force},
         1,
         SIZE_MAX,
         run_create},
    };
    return table;
}

const Verb* find_verb(std::string_view name)
{
    for (const Verb& verb : verbs()) {
        // Without the empty test, an empty first argument would match the first row that has no
        // short name, --verify.
        if (name == verb.name || (!verb.short_name.empty() && name == verb.short_name))
            return &verb;
    }
    return nullptr;
}

int usage_error(std::ostream& err, std::string_view verb, const std::string& text)
{
    err << "bundlex: " << verb << ": " << text << "\nTry 'bundlex --help'.\n";
    err.flush();
    return kVerbUsage;
}

// Options and operands may be mixed; nothing runs until the whole list has been parsed and
// counted.
int run_verb(const Verb& verb, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    VerbArguments parsed;
    bool options_end = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty string are operands, and so is whatever follows "--": in
        // "--extract a.pak -- -x" the last word is a name pattern, not an option.
        if (options_end || a.empty() || a.front() != '-' || a == "-") {
            parsed.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        const auto known = std::find_if(std::begin(kOptions), std::end(kOptions),
                                        [&](const VerbOption& o) { return o.name == a; });
        // An option that belongs to another verb is refused like an unknown one, for example
        // --long with --create. The end test has to come first, since known can't be read when
        // nothing was found.
        if (known == std::end(kOptions) ||
            std::find(verb.options.begin(), verb.options.end(), known->option) == verb.options.end())
            return usage_error(err, verb.name, "unknown option " + a);
        switch (known->option) {
        case Option::Force:
            parsed.force = true;
            break;
        case Option::Long:
            parsed.long_listing = true;
            break;
        case Option::Data:
            parsed.data = true;
            break;
        case Option::Directory:
            // The value is whatever comes next, even if it starts with a dash, and ++i below steps
            // over it so that it isn't parsed again. When -C is repeated, the last folder stands.
            if (i + 1 == args.size())
                return usage_error(err, verb.name, "-C needs a folder");
            parsed.directory = args[++i];
            break;
        }
    }
    // The archive counts as an operand: --verify, with both limits 1, accepts exactly one, while a
    // row with SIZE_MAX can't fail the second test.
    if (parsed.operands.size() < verb.least_operands)
        return usage_error(err, verb.name, "needs the archive");
    if (parsed.operands.size() > verb.most_operands)
        return usage_error(err, verb.name, "takes only the archive");
    return verb.run(parsed, out, err);
}

// The seed's usage: a folder argument stands for the files below it.
int run_update_with_folders(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                            const UpdateOptions& options)
{
    // Needs args to hold at least the archive, which the caller ensures by sending two or more.
    // The archive's own path is not expanded.
    const FileArguments files = expand_file_arguments(std::vector<std::string>(args.begin() + 1, args.end()));
    for (const PassedOver& p : files.passed_over) {
        err << "warning: can't open \"" << p.path << "\" (" << p.reason << "), passed over\n";
        err.flush();
    }
    const int code = run_update(args.front(), files.files, out, err, options);
    // A failed update keeps its own code; files passed over change the result only when it would
    // have been 0.
    if (code == 0 && !files.passed_over.empty()) {
        err << "bundlex: some files were not added\n";
        err.flush();
        return kSomeFilesNotAdded;
    }
    return code;
}

} // namespace

std::string help_text()
{
    std::string text = "Usage: bundlex PAK FILE|DIR...\n"
                       "  Put the files into the existing archive PAK in place, each under its path as\n"
                       "  written (A-Z made small, '\\' made '/'), replacing members of the same name.\n"
                       "  A folder adds every regular file below it, in sorted order.\n\n";
    for (const Verb& verb : verbs()) {
        text += "   or: bundlex ";
        text += verb.name;
        text += ' ';
        text += verb.synopsis;
        text += '\n';
    }
    text += "   or: bundlex --help | --version\n\n";
    for (const Verb& verb : verbs()) {
        text += "  ";
        text += verb.name;
        if (!verb.short_name.empty()) {
            text += ", ";
            text += verb.short_name;
        }
        text += "\n      ";
        // The summary wrapped at about 76 columns.
        std::size_t column = 6;
        std::string_view rest = verb.summary;
        while (!rest.empty()) {
            // At the last word find gives npos, so substr takes all that is left and rest becomes
            // empty below, ending the loop.
            const std::size_t space = rest.find(' ');
            const std::string_view word = rest.substr(0, space);
            // The space before the word isn't counted: at column 71 a 5-letter word passes, as 76
            // is not over 76, and with its space the line ends at 77. Column 6 means the line is
            // still empty, so no space is put there.
            if (column + word.size() > 76) {
                text += "\n      ";
                column = 6;
            } else if (column > 6) {
                text += ' ';
                ++column;
            }
            text += word;
            column += word.size();
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        }
        text += '\n';
    }
    text += "\nExit status:\n"
            "  0  done\n"
            "  1  an error (the archive is not valid, cannot be read or written)\n"
            "  2  the usage lines were printed, or the command line is wrong\n"
            "  3  some files were not added (or, for --extract, some members not written)\n";
    return text;
}

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const UpdateOptions& options)
{
    if (!args.empty()) {
        // Help is no row of the table: followed by more arguments, the word goes on to the update
        // as an archive name.
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            out << help_text();
            out.flush();
            return 0;
        }
        if (const Verb* verb = find_verb(args[0]))
            return run_verb(*verb, args, out, err);
    }
    // Also takes the empty list, which the block above skips. Past this point args[0] is the
    // archive and at least one file follows it.
    if (args.size() < 2)
        return run_bundlex(args, out, err, options); // --version or the usage lines
    return run_update_with_folders(args, out, err, options);
}

} // namespace bundlex
