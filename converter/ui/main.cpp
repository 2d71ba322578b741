// verbena: the code-page converter's window.
#include "dialogs.h"
#include "main_window.h"
#include "pictures.h"
#include "settings.h"
#include "window_look.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include "tables/tcstream.h"

namespace {

void Describe(QCommandLineParser& parser)
{
    QCoreApplication::setApplicationName(QStringLiteral("Verbena"));
    QCoreApplication::setOrganizationName(QStringLiteral("Koralin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VERBENA_VERSION));
    parser.setApplicationDescription(QStringLiteral(
        "Converts the characters of HTML and text files by editable conversion tables.\n"
        "The tables are read from the user's own store in $XDG_DATA_HOME/verbena/ when there is "
        "one, else from the store beside the program, else from share/verbena/."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("Files to make ready to convert: the window opens on their folder with them "
                       "selected."),
        QStringLiteral("[FILE...]"));
}

// The command line is read before the window system is reached: --help and --version (and a
// mistaken option) answer on the console and end the program, so they work without a display.
void AnswerOnTheConsole(int argc, char** argv)
{
    QCoreApplication console(argc, argv);
    QCommandLineParser parser;
    Describe(parser);
    parser.process(console); // prints and ends the program for --help, --version and errors
}

} // namespace

int main(int argc, char** argv)
{
    AnswerOnTheConsole(argc, argv);

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("verbena"));
    QCommandLineParser parser;
    Describe(parser);
    parser.process(app);

    QApplication::setWindowIcon(VerbenaIcon());
    InstallPolishQtTexts();

    const std::unique_ptr<QSettings> settings = TRegistry::Open();
    TQtDialogs dialogs;
    TMainWin window(*settings, verbena::StoreLocation::ForThisUser(), dialogs);
    window.ShowFiles(parser.positionalArguments());
    window.show();
    return QApplication::exec();
}
