// Shows one of Verbena's windows on a real X display with a small sample store and directory,
// then photographs it with ImageMagick's import and quits.
//   verbena_ui_screens
//   main|catalog|editor|leftout|name|about|tree|question|damaged|summary|gone|files|lockwait|
//   lockwaiting        OUTPUT.png
// The tables are those of the store beside the program when there is one, else a small sample.
#include "about_box.h"
#include "dialogs.h"
#include "file_controls.h"
#include "main_window.h"
#include "settings.h"
#include "store_lock_wait.h"
#include "table_editor.h"
#include "table_list.h"
#include "table_name_dialog.h"
#include "window_look.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "tables/tcstream.h"

// Builds a sample site, store and settings on disk, opens the main window over them, and puts it
// or a dialog into the state the mode asks for. Clicks that open a modal question are left to
// timers, because such a click does not return until the question is answered. One last timer
// picks the widget to photograph, runs import on that part of the screen and ends the event loop.
// Returns 2 for bad arguments, otherwise what import returned, or 1 if it was never run.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Comes before any window is made, so that Qt's own button captions are already Polish when
    // the dialogs are built.
    InstallPolishQtTexts();
    const QStringList modes{
        QStringLiteral("main"),     QStringLiteral("catalog"),    QStringLiteral("editor"),
        QStringLiteral("leftout"),  QStringLiteral("name"),       QStringLiteral("about"),
        QStringLiteral("tree"),     QStringLiteral("question"),   QStringLiteral("damaged"),
        QStringLiteral("summary"),  QStringLiteral("gone"),       QStringLiteral("files"),
        QStringLiteral("lockwait"), QStringLiteral("lockwaiting")};
    // With any other number of arguments the mode is an empty string, which is not in the list, so
    // this case and an unknown mode share the usage message.
    const QString mode = argc == 3 ? QString::fromLatin1(argv[1]) : QString();
    if (!modes.contains(mode)) {
        std::fprintf(stderr, "usage: verbena_ui_screens "
                             "main|catalog|editor|leftout|name|about|tree|question|damaged|"
                             "summary|gone|files|lockwait|lockwaiting OUTPUT.png\n");
        return 2;
    }
    // argv[2] is there by now: a mode from the list is possible only when argc is 3.
    const QString output = QFile::decodeName(argv[2]);

    // The sample lives in VERBENA_SAMPLE_ROOT when that is set, else in a temporary directory.
    QTemporaryDir temp;
    const QString sampleRoot = qEnvironmentVariable("VERBENA_SAMPLE_ROOT");
    QDir root(sampleRoot.isEmpty() ? temp.path() : sampleRoot);
    // Makes the root itself, which VERBENA_SAMPLE_ROOT may name before it exists.
    root.mkpath(QStringLiteral("."));
    root.mkpath(QStringLiteral("strona/galeria"));
    root.mkpath(QStringLiteral("strona/teksty"));
    for (const char* name :
         {"index.html", "kontakt.html", "o-nas.html", "galeria.html", "cennik.htm", "czytaj.txt"}) {
        QFile f(root.filePath(QStringLiteral("strona/") + QString::fromLatin1(name)));
        // WriteOnly empties a file left by an earlier run in the same root, so the sample starts
        // out the same each time.
        f.open(QIODevice::WriteOnly);
        f.write("<html>\r\n");
    }

    // The program's own store is only read here. The tables are saved again under the sample root,
    // and the windows work on that copy.
    verbena::T_Konv set = verbena::LoadStoreFile(verbena::ProgramStorePath());
    if (set.Count() == 0) {
        const std::int32_t polish = set.AddNew("Polskie litery CP1250 <-> ISO-8859-2");
        verbena::T_KArr* table = set.FindById(polish);
        const char* pairs[][2] = {{"\xA5", "\xA1"}, {"\x8C", "\xA6"}, {"\x8F", "\xAC"},
                                  {"\xB9", "\xB1"}, {"\x9C", "\xB6"}, {"\x9F", "\xBC"}};
        // Each pair goes in as raw bytes, the text to look for first: byte A5 is to become A1.
        for (const auto& pair : pairs)
            table->AddPair(pair[0], pair[1]);
        table->AddPair("&", "&amp;");
        set.AddNew("CP1250 -> ISO-8859-2");
        set.AddNew("ISO-8859-2 -> CP1250");
        // The literal is split because a hex escape takes in every hex digit after it: the c of
        // the next word would otherwise become part of \xB9.
        set.AddNew("Encje HTML \xB3\xB9"
                   "cznie z cudzys\xB3owami");
    }
    const QString store = root.filePath(QStringLiteral("Tablice konwersji.MV32Dta"));
    verbena::SaveStoreFile(QFile::encodeName(store).toStdString(), set);

    // The settings are filled in before the window is built from them. The start directory gives
    // the file list its rows, and the small Top and Left values keep the windows near the corner
    // of the screen.
    auto settings = TRegistry::Open(root.filePath(QStringLiteral("Verbena.ini")));
    TRegistry reg(*settings);
    reg.WriteString(QStringLiteral("Main"), QStringLiteral("Start directory"),
                    root.filePath(QStringLiteral("strona")));
    reg.WriteBool(QStringLiteral("Main"), QStringLiteral("Copy to another dir"), true);
    reg.WriteString(QStringLiteral("Main"), QStringLiteral("Dest Dir"), root.path());
    reg.WriteInteger(QStringLiteral("Main"), QStringLiteral("Top"), 20);
    reg.WriteInteger(QStringLiteral("Main"), QStringLiteral("Left"), 20);
    reg.WriteInteger(QStringLiteral("Tables_Form"), QStringLiteral("Top"), 20);
    reg.WriteInteger(QStringLiteral("Tables_Form"), QStringLiteral("Left"), 20);

    TQtDialogs dialogs;
    verbena::StoreLocation location(QFile::encodeName(store).toStdString(), std::string());
    TMainWin window(*settings, location, dialogs);
    window.show();
    // item() gives null past the end of the list, so the window must have listed at least three
    // files by now.
    window.FileList->item(0)->setSelected(true);
    window.FileList->item(2)->setSelected(true);

    std::unique_ptr<QDialog> dialog;
    // The widget to photograph: the main window, unless a dialog or a modal question takes its
    // place below.
    QWidget* shot = &window;
    if (mode == QLatin1String("catalog")) {
        window.Notes->setCurrentWidget(window.InCatalog);
    } else if (mode == QLatin1String("tree")) {
        // The window as a directory-tree run shows it, half-way through.
        window.Notes->setCurrentWidget(window.InCatalog);
        // Plays the part of a running conversion through the host interface. The counts are made
        // up and nothing is converted.
        verbena::ConverterHost& host = window;
        host.SetWindowEnabled(false);
        verbena::TreeProgress progress;
        progress.DirectoriesWalked = 12;
        progress.FilesConverted = 148;
        progress.FilesLeftAlone = 3;
        host.ReportTreeProgress(progress);
        host.SetStatus(
            QFile::encodeName(root.filePath(QStringLiteral("strona/galeria/lato-2024.html")))
                .toStdString());
    } else if (mode == QLatin1String("editor") || mode == QLatin1String("leftout")) {
        auto tables = std::make_unique<TD_KArr>(window.Konv(), location, *settings, dialogs);
        tables->Initialise();
        // These are Qt's own indices, from 0 and without the header: the second pair, right-hand
        // column.
        tables->KonTable->setCurrentCell(1, 1); // the cell editor open on a pair
        if (mode == QLatin1String("leftout")) {
            // OK on the table as it is: the question about the rows it would leave out.
            TD_KArr* editor = tables.get();
            // The click waits for the event loop because the question blocks inside it. The
            // photograph's timer still fires, from the question's own loop. The plain pointer
            // stays good when the unique_ptr is moved into dialog.
            QTimer::singleShot(300, editor, [editor] { editor->BitBtn1Click(); });
        }
        dialog = std::move(tables);
    } else if (mode == QLatin1String("damaged")) {
        // The store cut short after it was read whole: "Zapisz teraz" asks before saving over it.
        QFile cut(store);
        // ReadWrite keeps the contents; WriteOnly would empty the file before it could be cut by
        // three bytes.
        cut.open(QIODevice::ReadWrite);
        cut.resize(cut.size() - 3);
        cut.close();
        (void)location.Read();
        auto tables = std::make_unique<TD_KArr>(window.Konv(), location, *settings, dialogs);
        tables->Initialise();
        TD_KArr* editor = tables.get();
        QTimer::singleShot(300, editor, [editor] { editor->Zapiszteraz1Click(); });
        dialog = std::move(tables);
    } else if (mode == QLatin1String("summary")) {
        // A copy into a folder where the name is taken, with a backup whose NAME.BAK is taken.
        QFile(root.filePath(QStringLiteral("index.html"))).open(QIODevice::WriteOnly);
        // The unnamed QFile closes at the end of the statement and leaves an empty file. The
        // destination is the root, so index.html there is the taken name and strona/index.BAK the
        // taken backup.
        QFile(root.filePath(QStringLiteral("strona/index.BAK"))).open(QIODevice::WriteOnly);
        window.IsBAK->setChecked(true);
        window.KonList->SelectIndex(0);
        // Sets each row one way or the other, which also clears the two rows selected earlier.
        for (int r = 0; r < window.FileList->count(); ++r)
            window.FileList->item(r)->setSelected(window.FileList->item(r)->text() ==
                                                  QLatin1String("index.html"));
        QTimer::singleShot(300, &window, [&window] { window.KonvertItClick(); });
    } else if (mode == QLatin1String("gone")) {
        // The folder of a tree run removed: the page keeps naming it.
        window.Notes->setCurrentWidget(window.InCatalog);
        window.DirectoryList->SetDirectory(root.filePath(QStringLiteral("strona/teksty")));
        // rmdir removes only an empty directory, and no sample file is put into this one.
        QTimer::singleShot(100, [&root] { root.rmdir(QStringLiteral("strona/teksty")); });
    } else if (mode == QLatin1String("files")) {
        // verbena strona/cennik.htm strona/czytaj.txt
        window.ShowFiles({root.filePath(QStringLiteral("strona/cennik.htm")),
                          root.filePath(QStringLiteral("strona/czytaj.txt"))});
    } else if (mode == QLatin1String("name")) {
        auto name = std::make_unique<TDName>();
        name->TName->setText(QStringLiteral("Własna tabela"));
        dialog = std::move(name);
    } else if (mode == QLatin1String("about")) {
        dialog = std::make_unique<TAboutBox>();
    } else if (mode == QLatin1String("question")) {
        dialog = std::make_unique<QMessageBox>(
            QMessageBox::Critical, QStringLiteral("UWAGA!"),
            QStringLiteral("Usuniecie pliku %1\r\nZgoda na to ?")
                .arg(root.filePath(QStringLiteral("strona/index.html"))),
            QMessageBox::Yes | QMessageBox::No);
    }
    // Another program holds the store's lock: the question before the editor, and its wait.
    verbena::StoreLock otherProgram, editorLock;
    if (mode == QLatin1String("lockwait") || mode == QLatin1String("lockwaiting")) {
        // This process takes the lock itself, before the dialog is made, so the dialog finds it
        // held. editorLock is the one the dialog may try to get.
        otherProgram.Acquire(QFile::encodeName(store).toStdString());
        auto wait = std::make_unique<TStoreLockWait>(location, editorLock, nullptr);
        if (mode == QLatin1String("lockwaiting"))
            wait->CzekajClick();
        dialog = std::move(wait);
    }
    if (dialog) {
        window.hide();
        // show() returns at once, where exec() would block here and the photograph's timer would
        // never be set. The main window is hidden to keep it out of the picture.
        dialog->show();
        shot = dialog.get();
    }

    int rc = 1;
    // Well after the 300 ms clicks, so a question has had over a second to appear and be drawn.
    // Capturing by reference is sound because main stays inside exec() meanwhile.
    QTimer::singleShot(1500, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Only these modes photograph a box opened by a click; in the others the choice made above
        // stands.
        if ((mode == QLatin1String("leftout") || mode == QLatin1String("damaged") ||
             mode == QLatin1String("summary")) &&
            modal)
            shot = modal;
        const QRect r = shot->frameGeometry();
        // Cuts the window, frame included, out of the whole screen: a frame 600 by 400 at (20, 30)
        // gives 600x400+20+30. execute() waits for import, and gives a negative number if it
        // cannot start or crashes.
        rc = QProcess::execute(
            QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
             QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()),
             QStringLiteral("+repage"), output});
        // Closing the question lets the click that opened it return before the program quits. A
        // dialog made above is left alone.
        if (shot == modal && modal != dialog.get())
            modal->close(); // No: the editor stays, and the program ends
        app.quit();
    });
    app.exec();
    return rc;
}
