// How the lines of a text file end, as the reader finds it and the writer writes it back.
#pragma once

namespace verbena {

// How the lines of a file end: at a carriage return (an LF right after it belonging to the line
// end), or, in a file that holds line feeds but no carriage return at all, at a line feed.
// Written back the same way: CR LF, or LF. (A file with neither has one line, written with CR LF.)
enum class LineEnd { CrLf, Lf };

}  // namespace verbena
