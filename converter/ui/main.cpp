// verbena: the code-page converter's window.
#include "Dialogs.h"
#include "Look.h"
#include "Main.h"
#include "Pictures.h"
#include "Settings.h"

#include <QApplication>
#include <QFile>

#include "tables/tcstream.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Verbena"));
    QApplication::setOrganizationName(QStringLiteral("Koralin"));
    QApplication::setDesktopFileName(QStringLiteral("verbena"));
    QApplication::setWindowIcon(VerbenaIcon());
    InstallPolishQtTexts();

    const std::unique_ptr<QSettings> settings = TRegistry::Open();
    TQtDialogs dialogs;
    TMainWin window(*settings, verbena::StoreLocation::ForThisUser(), dialogs);
    window.show();
    return app.exec();
}
