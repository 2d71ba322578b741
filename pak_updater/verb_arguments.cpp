/*
 * Formats a verb's error as one flushed line and hands back the exit code to return.
 */
#include "verb_arguments.h"

#include <ostream>

namespace bundlex {

int report_failure(std::ostream& err, const std::string& message, const std::string& reason)
{
    err << "bundlex: " << message;
    if (!reason.empty())
        err << ": " << reason;
    err << '\n';
    err.flush();
    return kVerbFailed;
}

} // namespace bundlex
