/*
 * Gives windows their name, caption and font, and carries their position from one run to the next.
 * WindowCorner and PlaceWindow must keep measuring the same inner corner, since what one returns
 * is meant to be handed to the other.
 */
#include "window_look.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

void SetUpWindow(QWidget& window, const char* objectName, const QString& caption)
{
    window.setObjectName(QString::fromLatin1(objectName));
    window.setWindowTitle(caption);
    QFont small = window.font();
    small.setPointSize(8);
    window.setFont(small);
}

void SetUpDialog(QDialog& dialog, const char* objectName, const QString& caption)
{
    SetUpWindow(dialog, objectName, caption);
    // This replaces the whole set of flags, so minimize and maximize buttons are not asked for. Qt
    // hides a visible widget when its flags change, so call this before showing the dialog.
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
}

QPoint WindowCorner(const QWidget& window)
{
    return window.geometry().topLeft();
}

void PlaceWindow(QWidget& window, int left, int top)
{
    QPoint corner(100, 100);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(QPoint(left, top))) {
            corner = QPoint(left, top);
            break;
        }
    }
    // The geometry, unlike move(), places the inside of the window, whatever frame comes later.
    QRect inside = window.geometry();
    inside.moveTopLeft(corner);
    window.setGeometry(inside);
}

QTranslator* InstallPolishQtTexts()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Looks for names such as qtbase_pl.qm. When loading fails, installTranslator is not reached.
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
