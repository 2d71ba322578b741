// verbena: the code-page converter's window.
#include "main_window.h"
#include "dialogs.h"
#include "window_look.h"
#include "pictures.h"
#include "settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include "tables/tcstream.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Verbena"));
    QApplication::setOrganizationName(QStringLiteral("Koralin"));
    QApplication::setApplicationVersion(QStringLiteral(VERBENA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("verbena"));

    // --help and --version answer and end the program; the window takes no other arguments.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts the characters of HTML and text files by editable conversion tables.\n"
        "The tables are read from the user's own store in $XDG_DATA_HOME/verbena/ when there is "
        "one, else from the store beside the program, else from share/verbena/."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    QApplication::setWindowIcon(VerbenaIcon());
    InstallPolishQtTexts();

    const std::unique_ptr<QSettings> settings = TRegistry::Open();
    TQtDialogs dialogs;
    TMainWin window(*settings, verbena::StoreLocation::ForThisUser(), dialogs);
    window.show();
    return app.exec();
}
