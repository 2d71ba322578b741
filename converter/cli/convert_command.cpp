// verbena-cli's conversions: files given by name, or a directory tree. SIGINT and SIGTERM stop a
// run between two files: the file being written is finished, the rest stay untouched.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/cli_context.h"
#include "engine/conversion_engine.h"

namespace verbena::cli {

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void NoteStopSignal(int signal) { gStopSignal = signal; }

// SIGINT and SIGTERM noted, not obeyed at once, while a run goes on; the old handling comes back
// afterwards.
class StopSignals {
 public:
  StopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &oldInt_);
    ::sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static bool Received() { return gStopSignal != 0; }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when directory `inner` is `outer` or lies below it (links resolved).
bool Within(const std::string& inner, const std::string& outer) {
  char* a = ::realpath(inner.c_str(), nullptr);
  char* b = ::realpath(outer.c_str(), nullptr);
  bool within = false;
  if (a && b) {
    const std::string in = a, out = b;
    within = in == out || in.starts_with(out == "/" ? out : out + "/");
  }
  std::free(a);
  std::free(b);
  return within;
}

// The console's side of the engine: settings from the command line, nothing ever asked, one line
// on err for every file left alone, moved aside or written under another name, progress of a
// tree run when err is a terminal.
class ConsoleHost : public ConverterHost {
 public:
  ConsoleHost(EngineSettings settings, std::ostream& err, bool terminal)
      : settings_(std::move(settings)), err_(err), terminal_(terminal) {}

  EngineSettings ReadSettings() override { return settings_; }
  bool AskYesNo(const std::string&, const std::string&, MessageIcon) override { return false; }
  void SetStatus(const std::string&) override {}
  void SetWaitCursor(bool) override {}
  void Beep() override {}
  void ProcessEvents() override {}
  void SetWindowEnabled(bool) override {}
  void ShowNewBackups() override {}
  bool CancelRequested() override { return StopSignals::Received(); }

  void ReportTreeProgress(const TreeProgress& p) override {
    if (!terminal_) return;
    // A few times a second is enough to watch, and one terminal line is all it takes.
    const auto now = std::chrono::steady_clock::now();
    if (progressShown_ && now - lastProgress_ < std::chrono::milliseconds(100)) return;
    lastProgress_ = now;
    char counts[128];
    std::snprintf(counts, sizeof counts, "%zu directories, %zu converted, %zu left alone: ", p.DirectoriesWalked,
                  p.FilesConverted, p.FilesLeftAlone);
    std::string line = counts;
    const std::size_t room = TerminalWidth() > line.size() + 4 ? TerminalWidth() - line.size() - 1 : 3;
    if (p.CurrentDirectory.size() > room) {
      line += "..." + p.CurrentDirectory.substr(p.CurrentDirectory.size() - (room - 3));
    } else {
      line += p.CurrentDirectory;
    }
    err_ << "\r\033[K" << line << std::flush;
    progressShown_ = true;
  }

  void FileFinished(const FileResult& r) override {
    if (r.Outcome == FileOutcome::Converted) {
      if (r.TargetIsTemporary) {
        Say(r.Path + ": written as " + r.Target + ", since " + FileNamePart(r.Path) + " is taken in " +
            settings_.DestinationDirectory);
      }
      if (r.BackupNumbered)
        Say(r.Path + ": the previous file is kept as " + r.Backup + ", since its \".BAK\" name is taken");
      return;
    }
    std::string line = r.Path + ": " + std::string(OutcomeText(r.Outcome));
    if (r.Outcome == FileOutcome::AlreadyConverted) {
      line += ": " + r.Detail;  // "już w ISO-8859-2", "to jest UTF-8"
    } else if (!r.Detail.empty()) {
      line += " (" + r.Detail + ")";
    }
    Say(line);
  }

  void DirectoryUnreadable(const std::string& path, const std::string& reason) override {
    Say(path + ": directory left alone: can't be read (" + reason + ")");
  }

  void EndProgress() {
    if (progressShown_) err_ << "\r\033[K" << std::flush;
    progressShown_ = false;
  }

 private:
  void Say(const std::string& line) {
    EndProgress();
    err_ << "verbena-cli: " << line << "\n" << std::flush;
  }

  static std::size_t TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
    return 80;
  }

  EngineSettings settings_;
  std::ostream& err_;
  bool terminal_;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastProgress_{};
};

}  // namespace

// --check: one line per file on out, tab-separated: the path, what it holds, what it declares
// ("brak" for a page without a declaration, "-" for a file that is no HTML page) and what
// converting would do; nothing changes.
int CheckFiles(Cli& cli) {
  const Invocation& o = cli.args;
  EngineSettings settings;
  settings.Force = o.force;
  if (!o.values.empty()) {
    settings.SelectedTableId = *ParseId(o.values[0]);
    if (!cli.Find(settings.SelectedTableId)) return kFailed;
  }
  ConsoleHost host(settings, cli.err, false);
  ConversionEngine engine(cli.set, host);
  const Direction direction = o.reverse ? Direction::Deconvert : Direction::Convert;
  std::vector<FileCheck> checks;
  if (o.tree) {
    checks = engine.CheckTree(AbsolutePath(*o.tree), *o.pattern, direction);
  } else {
    for (const std::string& file : o.files) checks.push_back(engine.Check(file, direction));
  }
  std::string out;
  bool unreadable = false;
  for (const FileCheck& c : checks) {
    out += c.Path + '\t';
    if (!c.Read) {
      unreadable = true;
      out += "-\t-\t" + c.Problem + '\n';
      continue;
    }
    out += std::string(HoldsText(c.Found.Content)) + '\t';
    out += !c.Found.Html             ? std::string("-")
           : c.Found.Markup.Declares ? c.Found.Markup.FirstCharset
                                     : std::string("brak");
    out += '\t';
    if (!c.HasTable) {
      out += "-";
    } else if (!c.TableNamesPages) {
      out += "konwersja (tabela bez kodowań, bez sprawdzania)";
    } else {
      out += c.Action.Convert ? "konwersja" : "zostaje: " + c.Action.Reason;
    }
    out += '\n';
  }
  const int printed = cli.Print(out);
  return printed != kOk || unreadable ? kFailed : kOk;
}

int ConvertFiles(Cli& cli) {
  const Invocation& o = cli.args;
  if (o.check) {
    if (o.tree && !o.files.empty()) return cli.UsageError("give either files or --tree");
    if (o.tree && (!o.pattern || TrimControl(*o.pattern).empty())) return cli.UsageError("--tree needs a --pattern");
    if (!o.tree && o.files.empty()) return cli.UsageError("no files to check");
    if (o.backup || o.to) return cli.UsageError("--check changes nothing: --backup and --to don't go with it");
    return CheckFiles(cli);
  }
  if (o.tree && !o.files.empty()) return cli.UsageError("give either files or --tree");
  if (!o.tree && o.pattern) return cli.UsageError("--pattern goes with --tree");
  if (o.tree && (!o.pattern || TrimControl(*o.pattern).empty())) return cli.UsageError("--tree needs a --pattern");
  if (!o.tree && o.files.empty()) return cli.UsageError("no files to convert");
  if (o.tree && !IsDirectory(*o.tree)) return cli.UsageError(*o.tree + " is not a directory");
  if (o.to && !IsDirectory(*o.to)) return cli.UsageError(*o.to + " is not a directory");
  if (o.tree && o.to && Within(*o.to, *o.tree)) {
    // The walk would come upon the converted copies and convert them a second time.
    return cli.UsageError("--to " + *o.to + " lies inside the --tree directory");
  }
  const std::int32_t id = *ParseId(o.values[0]);
  if (!cli.Find(id)) return kFailed;

  EngineSettings settings;
  settings.SelectedTableId = id;
  settings.Backup = o.backup;
  settings.WarnBeforeOverwrite = false;
  settings.ConfirmEveryFile = false;
  settings.CopyToDirectory = o.to.has_value();
  if (o.to) settings.DestinationDirectory = AbsolutePath(*o.to);
  settings.AddIsoTag = !o.noIsoTag;
  settings.Force = o.force;
  ConsoleHost host(settings, cli.err, &cli.err == &std::cerr && ::isatty(STDERR_FILENO) == 1);
  ConversionEngine engine(cli.set, host);
  const Direction direction = o.reverse ? Direction::Deconvert : Direction::Convert;

  const StopSignals signals;
  BatchSummary summary;
  if (o.tree) {
    summary = engine.ConvertTree(direction, AbsolutePath(*o.tree), *o.pattern);
    host.EndProgress();
  } else {
    summary = engine.ConvertFiles(o.files, direction);
  }
  if (summary.Cancelled) {
    cli.err << "verbena-cli: cancelled: " << summary.Converted
            << " files converted; the files not reached are untouched\n";
    return kCancelled;
  }
  return summary.LeftAlone == 0 ? kOk : kFailed;
}

}  // namespace verbena::cli
