#pragma once
// tessaly --import and --export-png: the import and export without a window (no display needed).

#include <QString>

class QCommandLineParser;

// The options of the windowless work, added to the program's parser.
void addBatchOptions(QCommandLineParser &parser);
// Whether the command line names any windowless option (read before any application object exists).
bool asksForBatch(int argc, char **argv);
// Runs what the parsed command line asks for; the exit code (0, or 1 with the reason on stderr).
int runBatch(const QCommandLineParser &parser, const QString &programDirectory);
