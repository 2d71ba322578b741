/*
 * Ties the window's controls to the conversion engine and acts as the engine's host. A click, a
 * key or a drop ends in RunBatch, which runs the engine in this thread; the engine calls back for
 * settings, questions, progress and the result of each file, and RunBatch shows the collected
 * results afterwards. Because events are processed during a run, busy_ keeps a second run, the
 * table editor and deleting out, and a request to close waits until the run is over. The tables in
 * konv_ are loaded before the saved settings are applied, since one of those selects a table.
 */
#include "main_window.h"

#include "about_box.h"
#include "cp1250_text.h"
#include "dialogs.h"
#include "file_controls.h"
#include "key_up.h"
#include "pictures.h"
#include "polish_texts.h"
#include "settings.h"
#include "store_lock_wait.h"
#include "table_editor.h"
#include "table_list.h"
#include "window_look.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cerrno>

#include "tables/tcstream.h"

namespace {

// Goes with every key that LoadSettings reads and FormClose writes; a key spelled differently in
// the two would lose its value between sessions.
const QString kMain = QStringLiteral("Main");

// The path broken into lines of at most `width` at its '/'; when that takes more than maxLines
// lines, the first ones give way to "…", so that the end of the path, its most telling part,
// is always shown.
QString PathLines(const QString& path, const QFontMetrics& metrics, int width, int maxLines)
{
    // "/srv/www/a" becomes "/", "srv/", "www/" and "a", so that a line can break after any '/'.
    QStringList pieces; // each up to and including a '/'
    for (qsizetype from = 0; from < path.size();) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), from);
        const qsizetype end = slash < 0 ? path.size() : slash + 1;
        pieces << path.mid(from, end - from);
        from = end;
    }
    // Lines are filled greedily. A piece wider than the label still gets a line of its own and is
    // shortened in its middle below.
    QStringList lines;
    for (const QString& piece : pieces) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + piece) <= width)
            lines.last() += piece;
        else
            lines << piece;
    }
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideMiddle, width);
    // With five lines and maxLines 3, lines three to five stay and the third gets the "…".
    // maxLines must be at least 1, or there would be no first line to mark; both callers see to
    // that. Eliding on the left keeps the end of that line when the added mark makes it too wide.
    if (lines.size() > maxLines) {
        lines = lines.mid(lines.size() - maxLines);
        lines.first() =
            metrics.elidedText(QStringLiteral("…") + lines.first(), Qt::ElideLeft, width);
    }
    return lines.join(QLatin1Char('\n'));
}

// What the window says about a store that could not be read whole: the file, and what is wrong
// with it in the window's words.
QString StoreProblemText(const verbena::StoreRead& read, const std::string& path)
{
    const QString file = QFile::decodeName(QByteArray::fromStdString(path));
    // Meant for a read that was not Whole, which both callers check first; a whole one would fall
    // into the default and be called damaged.
    switch (read.Condition) {
    case verbena::StoreRead::State::Missing:
        return QStringLiteral("Nie ma pliku tablic konwersji\r\n%1\r\nLista tablic jest pusta.")
            .arg(file);
    // Both values go into one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    case verbena::StoreRead::State::Unreadable:
        return QStringLiteral("Nie można odczytać pliku tablic konwersji\r\n%1\r\n(%2)\r\nLista "
                              "tablic jest pusta.")
            .arg(file, PolishSystemError(read.SystemError));
    default:
        return QStringLiteral("Plik tablic konwersji\r\n%1\r\njest uszkodzony: %2.\r\n"
                              "Wczytano tylko tablice, które dało się odczytać.")
            .arg(file, PolishDamage(read.Damage));
    }
}

} // namespace

// The settings and the dialogs are kept by reference and must outlive the window; main creates
// them before it.
TMainWin::TMainWin(QSettings& settings, verbena::StoreLocation store, TDialogs& dialogs,
                   QWidget* parent)
    : QMainWindow(parent), settings_(settings), store_(std::move(store)), dialogs_(dialogs)
{
    BuildControls();
    // The signals are connected before the settings are loaded, so setting the start directory
    // there already updates the labels and the file list through DirectoryListChange. FormCreate
    // has to come before LoadSettings too, because the saved table index needs a filled list.
    Connect();
    FormCreate();
    Notes->setCurrentWidget(SimpleFiles);
    setAcceptDrops(true);
    LoadSettings();
}

TMainWin::~TMainWin() = default;

void TMainWin::Connect()
{
    connect(FileList, &TFileListBox::Change, this, &TMainWin::FileListChange);
    // A click that leaves the selection unchanged sends no Change, yet it still brings the status
    // line up to date.
    connect(FileList, &TFileListBox::Click, this, &TMainWin::FileListChange);
    connect(FileList, &QListWidget::itemDoubleClicked, this, [this] { KonvertItClick(); });
    connect(Notes, &QTabWidget::currentChanged, this, [this] { NotesChange(); });
    connect(KonvertIt, &TPicture::clicked, this, &TMainWin::KonvertItClick);
    connect(DeKonvertIt, &TPicture::clicked, this, &TMainWin::DeKonvertItClick);
    connect(KonList, &TVListBox::DblClick, this, &TMainWin::M_ArraysClick);
    connect(M_Arrays, &QAction::triggered, this, &TMainWin::M_ArraysClick);
    connect(Ktozacz1, &QAction::triggered, this, &TMainWin::Ktozacz1Click);
    connect(M_Exit, &QAction::triggered, this, &QWidget::close);
    connect(DoKatal, &QCheckBox::clicked, this, &TMainWin::DoKatalClick);
    connect(DestKat, &TDirectoryListBox::HighlightChange, this, &TMainWin::ShowDestination);
    connect(Przerwij, &QPushButton::clicked, this, &TMainWin::PrzerwijClick);
    connect(DirectoryList, &TDirectoryListBox::Change, this, &TMainWin::DirectoryListChange);
    // A click counts even when the directory stays the same: after DirectoryVanished it makes the
    // directory now current the root of the tree run.
    connect(DirectoryList, &TDirectoryListBox::Click, this, &TMainWin::DirectoryListChange);
    connect(DirectoryList, &TDirectoryListBox::Vanished, this, &TMainWin::DirectoryVanished);
    // The two type selectors answer only to the user's own choice; code that sets FilterCB's index
    // has to call FilterCBChange itself, as LoadSettings and ShowFiles do.
    connect(WzFilter, &QComboBox::activated, this, &TMainWin::WzFilterChange);
    connect(FilterCB, &QComboBox::activated, this, &TMainWin::FilterCBChange);
    // The filter is a child of the list it watches and is deleted with it.
    connect(new TKeyUp(FileList), &TKeyUp::KeyUp, this, &TMainWin::FileListKeyUp);
    connect(new TKeyUp(KonList), &TKeyUp::KeyUp, this, &TMainWin::KonListKeyUp);
}

// ---- start and close ------------------------------------------------------------------------

void TMainWin::FormCreate()
{
    EnablePictures();
    verbena::StoreRead read = store_.Read();
    // Only the set is moved out; Condition, the error and the damage are still needed for the
    // message below.
    konv_ = std::move(read.Set);
    konv_.AddBuiltinTables();
    FillList(konv_, *KonList);
    KonList->SelectById(0);
    // Once, at start, over the window once it is shown: the tables are missing, or some could not
    // be read.
    if (read.Condition != verbena::StoreRead::State::Whole) {
        const QString text = StoreProblemText(read, store_.Path());
        // A zero timer fires once the event loop runs, which main starts after showing the window.
        // The text is copied into the lambda because read is gone by then, and giving this as the
        // context drops the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this, text] {
            dialogs_.Message(this, QStringLiteral("Tablice konwersji"), text, QMessageBox::Warning);
        });
    }
}

void TMainWin::LoadSettings()
{
    TRegistry reg(settings_);
    const int top = reg.ReadInteger(kMain, QStringLiteral("Top"), 100);
    const int left = reg.ReadInteger(kMain, QStringLiteral("Left"), 100);
    PlaceWindow(*this, left, top);
    IsBAK->setChecked(reg.ReadBool(kMain, QStringLiteral("Backup"), false));
    MWarn->setChecked(reg.ReadBool(kMain, QStringLiteral("Warnings"), true));
    MZgoda->setChecked(reg.ReadBool(kMain, QStringLiteral("Agreement"), false));
    ADDIso->setChecked(reg.ReadBool(kMain, QStringLiteral("Add ISO tag"), true));

    // A stored index beyond the end of the list leaves no table selected.
    const int lastTab = reg.ReadInteger(kMain, QStringLiteral("LastTab"), 0);
    // FormCreate left the table with id 0 selected; it is cleared so that it does not stay
    // selected when the saved index fits no table.
    KonList->clearSelection();
    KonList->setCurrentRow(-1);
    KonList->SelectIndex(lastTab);

    const int drive =
        reg.ReadInteger(kMain, QStringLiteral("Start drive"), DriveCB->currentIndex());
    // The drive comes first because selecting it can move the directory list to its root. The
    // saved directory then takes over, and when that cannot be opened the process's current
    // directory does.
    DriveCB->SelectDrive(drive);
    const QString here = QDir::currentPath();
    if (!DirectoryList->SetDirectory(
            reg.ReadString(kMain, QStringLiteral("Start directory"), here)))
        DirectoryList->SetDirectory(here);
    DriveCB->ShowVolumeOf(DirectoryList->Directory());

    const int filter = reg.ReadInteger(kMain, QStringLiteral("Filter"), 0);
    // A saved index that no longer fits, such as 7 in a list of five types, falls back to the
    // first type.
    FilterCB->setCurrentIndex(filter >= 0 && filter < FilterCB->count() ? filter : 0);
    FilterCBChange();

    DoKatal->setChecked(reg.ReadBool(kMain, QStringLiteral("Copy to another dir"), false));
    if (!DestKat->SetDirectory(reg.ReadString(kMain, QStringLiteral("Dest Dir"), here)))
        DestKat->SetDirectory(here);
    DestKat->Update();
    // Called by hand, since setChecked sends no clicked. It also writes the destination label,
    // because the first filling of DestKat sends no HighlightChange.
    DoKatalClick();
    FileList->SetDirectory(DirectoryList->Directory());
}

void TMainWin::FormClose()
{
    TRegistry reg(settings_);
    const QPoint corner = WindowCorner(*this);
    reg.WriteInteger(kMain, QStringLiteral("Top"), corner.y());
    reg.WriteInteger(kMain, QStringLiteral("Left"), corner.x());
    reg.WriteBool(kMain, QStringLiteral("Backup"), IsBAK->isChecked());
    reg.WriteBool(kMain, QStringLiteral("Add ISO tag"), ADDIso->isChecked());
    reg.WriteBool(kMain, QStringLiteral("Warnings"), MWarn->isChecked());
    reg.WriteBool(kMain, QStringLiteral("Agreement"), MZgoda->isChecked());
    reg.WriteInteger(kMain, QStringLiteral("Start drive"), DriveCB->currentIndex());
    reg.WriteString(kMain, QStringLiteral("Start directory"), DirectoryList->Directory());
    reg.WriteInteger(kMain, QStringLiteral("Filter"), FilterCB->currentIndex());
    reg.WriteInteger(kMain, QStringLiteral("LastTab"), KonList->SelectedIndex());
    reg.WriteBool(kMain, QStringLiteral("Copy to another dir"), DoKatal->isChecked());
    // The highlighted directory is the destination, not the one the list is opened on, so that is
    // what is saved; the next start opens the list there.
    reg.WriteString(kMain, QStringLiteral("Dest Dir"), DestKat->Highlighted());
    settings_.sync();
}

void TMainWin::closeEvent(QCloseEvent* event)
{
    // A run processes events, so a close can arrive in the middle of it. The event is refused
    // here, and RunBatch calls close again when the run and its report are done.
    if (busy_) {
        // The window closes when the batch is over; a tree run is asked to stop first.
        closeAsked_ = true;
        if (Przerwij->isVisible())
            PrzerwijClick();
        event->ignore();
        return;
    }
    // Written once, even if the window gets a further close event.
    if (!settingsWritten_) {
        FormClose();
        settingsWritten_ = true;
    }
    event->accept();
}

// ---- enabling and the status line -----------------------------------------------------------

void TMainWin::EnablePictures()
{
    // On the other pages the pictures work without a selection, since a tree run takes its folder
    // and pattern instead of selected files.
    const bool on = Notes->currentWidget() != SimpleFiles || FileList->SelCount() > 0;
    KonvertIt->setEnabled(on);
    DeKonvertIt->setEnabled(on);
}

void TMainWin::FileListChange()
{
    EnablePictures();
    StatusText->setText(KonvertIt->isEnabled() ? QStringLiteral("Ready")
                                               : QStringLiteral("No selection/Multiple"));
    // One file with a table that names its code pages: what it holds and what converting would do.
    const QStringList selected = FileList->SelectedNames();
    // Null when no table has the selected id, so it is tested before use. If any of the conditions
    // below fails, the plain text set above stays.
    const verbena::T_KArr* table = konv_.FindById(KonList->SelectedId());
    if (Notes->currentWidget() == SimpleFiles && selected.size() == 1 && table &&
        table->NamesCodePages() && !busy_) {
        const QString path = DirectoryList->Directory() + QLatin1Char('/') + selected.front();
        // Made for this one check, with the window as its host; it works on the tables as they are
        // now.
        verbena::ConversionEngine engine(konv_, *this);
        const verbena::FileCheck check =
            engine.Check(QFile::encodeName(path).toStdString(), verbena::Direction::Convert);
        StatusText->setText(
            QStringLiteral("Ready \u2014 %1: %2")
                .arg(selected.front(), QString::fromStdString(verbena::CheckText(check))));
    }
}

void TMainWin::NotesChange()
{
    EnablePictures();
}

bool TMainWin::ControlsEnabled() const
{
    // SetWindowEnabled switches these two together, so both have to be on.
    return centralWidget()->isEnabled() && MainMenu->isEnabled();
}

QString TMainWin::StatusLine() const
{
    return StatusText->text();
}

// ---- simple controls ------------------------------------------------------------------------

void TMainWin::DoKatalClick()
{
    DestKat->setVisible(DoKatal->isChecked());
    DestLabel->setVisible(DoKatal->isChecked());
    ShowDestination();
}

void TMainWin::ShowDestination()
{
    const QString destination = DestKat->Highlighted();
    // The number of lines comes from the label's size: 50 pixels with a line spacing of 16 give
    // three. At least one is asked for, as PathLines needs it.
    DestLabel->setText(
        PathLines(destination, DestLabel->fontMetrics(), DestLabel->width(),
                  std::max(1, DestLabel->height() / DestLabel->fontMetrics().lineSpacing())));
    DestLabel->setToolTip(QStringLiteral("Katalog docelowy: %1").arg(destination));
}

void TMainWin::keyPressEvent(QKeyEvent* event)
{
    // The visible button stands for a run that can be stopped. At other times Escape goes to the
    // base class like any other key.
    if (event->key() == Qt::Key_Escape && Przerwij->isVisible()) {
        PrzerwijClick();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TMainWin::PrzerwijClick()
{
    if (!busy_)
        return;
    // Only a flag is set, because the batch is still running beneath this handler in the same
    // thread; the engine learns of it through CancelRequested.
    cancelAsked_ = true;
    Przerwij->setEnabled(false); // heard; the run stops after the file in hand
}

void TMainWin::DirectoryListChange()
{
    DirLabel->setText(DirectoryList->Directory());
    treeRoot_ = DirectoryList->Directory();
    ShowTreeRoot();
    // A click on the list comes here too; setting the same directory again would read it anew and
    // clear the user's file selection.
    if (FileList->Directory() != DirectoryList->Directory())
        FileList->SetDirectory(DirectoryList->Directory());
    DriveCB->ShowVolumeOf(DirectoryList->Directory());
}

void TMainWin::DirectoryVanished(const QString& gone)
{
    // Vanished comes after Change, whose handler has just made the surviving ancestor the tree's
    // root. Putting the lost folder back keeps a tree run from silently taking the larger
    // ancestor: Convert refuses until the user clicks the list or chooses a directory.
    treeRoot_ = gone;
    ShowTreeRoot();
    StatusText->setText(QStringLiteral("Nie ma już katalogu %1").arg(gone));
}

void TMainWin::ShowTreeRoot()
{
    const QFontMetrics metrics = TreeRootLabel->fontMetrics();
    // One line is kept for the caption: a label 80 pixels high with a spacing of 16 holds five,
    // leaving four for the path.
    const int lines = std::max(1, TreeRootLabel->height() / metrics.lineSpacing() - 1);
    // The disk is asked at each call, so the caption is right only for the moment it was written;
    // Convert calls this again before a run.
    const QString caption = QFileInfo(treeRoot_).isDir()
                                ? QStringLiteral("Konwersja obejmie katalog:")
                                : QStringLiteral("Nie ma katalogu:");
    TreeRootLabel->setText(caption + QLatin1Char('\n') +
                           PathLines(treeRoot_, metrics, TreeRootLabel->width(), lines));
    TreeRootLabel->setToolTip(treeRoot_);
}

void TMainWin::WzFilterChange()
{
    Wzorzec->setText(WzFilter->Mask());
}

void TMainWin::FilterCBChange()
{
    FileList->SetMask(FilterCB->Mask());
}

void TMainWin::Ktozacz1Click()
{
    TAboutBox box(this);
    dialogs_.Exec(box);
}

void TMainWin::M_ArraysClick()
{
    if (busy_)
        return;
    // The store's lock is held while the editor is open, since it saves after every change; a
    // store that another program saved since it was read is read anew first.
    verbena::StoreLock lock;
    // The lock is taken before the store is looked at, so that a program which respects it cannot
    // save between this reading and the editing.
    if (!HoldStoreForEditor(lock))
        return;
    if (store_.ChangedSinceRead()) {
        verbena::StoreRead read = store_.Read();
        // Only a whole store replaces the tables in memory; after any other reading they stay, the
        // user is told, and the editor opens on them.
        if (read.Condition == verbena::StoreRead::State::Whole) {
            konv_ = std::move(read.Set);
            konv_.AddBuiltinTables();
        } else
            dialogs_.Message(this, QStringLiteral("Tablice konwersji"),
                             StoreProblemText(read, store_.Path()), QMessageBox::Warning);
    }
    TD_KArr editor(konv_, store_, settings_, dialogs_, this);
    editor.Initialise();
    dialogs_.Exec(editor);
    lock.Release();
    // The editor works on konv_ itself, so the list is built anew from it. The earlier selection
    // is not restored; id 0 is selected.
    FillList(konv_, *KonList);
    KonList->SelectById(0);
}

bool TMainWin::HoldStoreForEditor(verbena::StoreLock& lock)
{
    // Never waited for in this thread: while another program holds the lock, TStoreLockWait
    // says so and tries again until it is free or the user cancels.
    if (store_.TryHold(lock) == verbena::StoreLock::Attempt::Busy) {
        TStoreLockWait wait(store_, lock, this);
        dialogs_.Exec(wait);
    }
    // There are three endings: the lock is held, taking it failed with a system error, or neither,
    // when the user gave up waiting. The last returns false without a message.
    if (lock.Held())
        return true;
    if (lock.ProblemError() != 0) {
        // A directory or a link where the lock goes, or no permission: the editor does not
        // open, since its changes could not be kept from another program's.
        const int error = lock.ProblemError();
        // ELOOP usually speaks of too many links in a path, which would not tell the user that a
        // link stands where the lock file belongs.
        const QString why = error == ELOOP
                                ? QStringLiteral("w jej miejscu jest dowiązanie symboliczne")
                                : PolishSystemError(error);
        dialogs_.Message(this, QStringLiteral("Tablice konwersji"),
                         QStringLiteral("Nie można założyć blokady tablic konwersji\n%1\n(%2).\n\n"
                                        "Tablice nie zostaną zmienione.")
                             .arg(QString::fromUtf8(lock.ProblemFile().c_str()), why),
                         QMessageBox::Warning);
    }
    return false;
}

// ---- keys -----------------------------------------------------------------------------------

void TMainWin::FileListKeyUp(int key)
{
    // No deleting under a running batch either.
    if (busy_ || FileList->SelCount() == 0)
        return;
    if (key == Qt::Key_Delete)
        DeleteSelected();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        KonvertItClick();
}

void TMainWin::KonListKeyUp(int key)
{
    if (key == Qt::Key_Insert)
        M_ArraysClick();
}

void TMainWin::DeleteSelected()
{
    // Yes deletes files, so Enter answers No.
    if (!dialogs_.AskYesNo(this, QStringLiteral("Kasowanie"),
                           QStringLiteral("Usunąć oznaczone pliki ??"), QMessageBox::Warning,
                           TDefaultAnswer::No))
        return;
    // The folder is noted once and the loop runs over a copy of the names, so neither changes if
    // the lists are read again while a question is open.
    const QString dir = DirectoryList->Directory();
    for (const QString& name : FileList->SelectedNames()) {
        const QString path = QDir(dir).filePath(name);
        // With this box checked each file is asked about separately, and No skips just that file.
        if (MZgoda->isChecked() &&
            !dialogs_.AskYesNo(this, QStringLiteral("UWAGA!"),
                               QStringLiteral("Usuniecie pliku %1\r\nZgoda na to ?").arg(path),
                               QMessageBox::Critical, TDefaultAnswer::No))
            continue;
        QFile::remove(path);
    }
    // Reads from the disk, so a file that could not be removed is listed again.
    FileList->Update();
}

// ---- files named on the command line -------------------------------------------------------

void TMainWin::ShowFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // The first path decides the folder. Given /x/a.htm and /y/b.htm, only a.htm is selected,
    // since the list shows one directory; names that are not files are dropped as well.
    const QString folder = QFileInfo(paths.first()).absolutePath();
    if (!DirectoryList->SetDirectory(folder))
        return;
    QStringList names;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (file.absolutePath() == DirectoryList->Directory() && file.isFile())
            names << file.fileName();
    }
    // The file type shown first that lists all of them; "all files" lists any.
    const auto listsAll = [&](int index) {
        const std::string mask = QFile::encodeName(FilterCB->MaskAt(index)).toStdString();
        // True for an empty list of names, so the current type then stays.
        return std::all_of(names.begin(), names.end(), [&](const QString& name) {
            return verbena::MatchesPattern(mask, QFile::encodeName(name).toStdString());
        });
    };
    int type = FilterCB->currentIndex();
    // The current type is kept if it shows all the names, otherwise the first one that does is
    // taken. The last entry is the fallback when none does.
    if (!listsAll(type)) {
        type = FilterCB->count() - 1;
        for (int i = 0; i < FilterCB->count(); ++i) {
            if (listsAll(i)) {
                type = i;
                break;
            }
        }
    }
    FilterCB->setCurrentIndex(type);
    // The mask has to be set before the names are selected, because setting it reads the list
    // again and clears the selection.
    FilterCBChange();
    Notes->setCurrentWidget(SimpleFiles);
    FileList->SelectNames(names);
    FileList->setFocus();
}

// ---- drops ----------------------------------------------------------------------------------

void TMainWin::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // One local file among the dragged addresses is enough to accept; dropEvent leaves out the
    // others.
    if (!busy_ && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    QMainWindow::dragEnterEvent(event);
}

void TMainWin::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    // The event gives the point in the window's coordinates, but DropFiles measures the picture in
    // those of the central widget.
    const QPoint point = centralWidget()->mapFrom(this, event->position().toPoint());
    event->acceptProposedAction();
    DropFiles(paths, point);
}

void TMainWin::DropFiles(const QStringList& paths, QPoint point)
{
    std::vector<std::string> files;
    for (const QString& path : paths)
        files.push_back(QFile::encodeName(path).toStdString());
    // The engine gets the drop point and this rectangle together, so both must use the same
    // origin. A picture at (300, 40) of 64 by 64 pixels contains a drop at (320, 60).
    const QPoint corner = DeKonvertIt->mapTo(centralWidget(), QPoint(0, 0));
    const verbena::ClientRect picture{corner.x(), corner.y(), DeKonvertIt->width(),
                                      DeKonvertIt->height()};
    // Capturing by reference is sound because RunBatch calls the lambda before it returns, while
    // these locals still exist.
    RunBatch([&](verbena::ConversionEngine& engine) {
        return engine.ConvertDropped(files, point.x(), point.y(), picture);
    });
}

// ---- conversions ----------------------------------------------------------------------------

void TMainWin::KonvertItClick()
{
    Convert(verbena::Direction::Convert);
}

void TMainWin::DeKonvertItClick()
{
    Convert(verbena::Direction::Deconvert);
}

void TMainWin::Convert(verbena::Direction direction)
{
    if (Notes->currentWidget() == SimpleFiles) {
        // The names and the folder are copied before the run, so a change in the lists meanwhile
        // does not alter what is converted.
        std::vector<std::string> names;
        for (const QString& name : FileList->SelectedNames())
            names.push_back(QFile::encodeName(name).toStdString());
        const std::string dir = QFile::encodeName(DirectoryList->Directory()).toStdString();
        RunBatch([&](verbena::ConversionEngine& engine) {
            return engine.ConvertSelected(direction, dir, names);
        });
    } else {
        // The folder named on the page, never another one the list moved to meanwhile.
        ShowTreeRoot();
        // Checked right before the start, because the folder may have gone since the page last
        // named it.
        if (!QFileInfo(treeRoot_).isDir()) {
            dialogs_.Message(this, QStringLiteral("UWAGA!"),
                             QStringLiteral("Nie ma katalogu\r\n%1\r\nNic nie zostało "
                                            "skonwertowane.")
                                 .arg(treeRoot_),
                             QMessageBox::Warning);
            return;
        }
        const std::string root = QFile::encodeName(treeRoot_).toStdString();
        const std::string pattern = QFile::encodeName(Wzorzec->text()).toStdString();
        RunBatch(
            [&](verbena::ConversionEngine& engine) {
                return engine.ConvertTree(direction, root, pattern);
            },
            true);
    }
}

template <typename Batch> void TMainWin::RunBatch(Batch&& batch, bool tree)
{
    // The engine lets events through while it works, so another click, key or drop can arrive here
    // before the first run has ended.
    if (busy_)
        return;
    busy_ = true;
    cancelAsked_ = false;
    failures_.clear();
    unreadableDirs_.clear();
    otherNames_.clear();
    numberedBackups_.clear();
    backupsLeftAlone_.clear();
    // Emptied so that the end of the run can tell whether any progress was reported: while
    // CurrentDirectory is still empty, no "Done" line with counts is written.
    progress_ = {};
    leftAlone_.clear();
    verbena::ConversionEngine engine(konv_, *this);
    const verbena::BatchSummary summary = batch(engine);
    // Lowered before the report, so a close that arrives while its box is open is carried out at
    // once instead of being put off.
    busy_ = false;
    cancelAsked_ = false;
    // A tree run ends with what it did, counted; a cancelled one says so first.
    if (summary.Cancelled)
        StatusText->setText(QStringLiteral("Cancelled \u2014 ") + TreeCountText());
    else if (tree && !progress_.CurrentDirectory.empty())
        StatusText->setText(QStringLiteral("Done \u2014 ") + TreeCountText());
    ReportBatch();
    // Carries out the close that closeEvent refused during the run, after the user has seen the
    // report.
    if (closeAsked_) {
        closeAsked_ = false;
        close();
    }
}

QString TMainWin::TreeCountText() const
{
    // The subtraction below takes failed files to be counted in FilesLeftAlone as well. With 7
    // left alone, 2 failed files and 1 unreadable directory, the line shows 5 skipped and 3
    // failed.
    const qsizetype fileFailures = failures_.size();
    return QStringLiteral("katalogi: %1  pliki: %2  pominięte: %3  nieudane: %4")
        .arg(progress_.DirectoriesWalked)
        .arg(progress_.FilesConverted)
        .arg(static_cast<qsizetype>(progress_.FilesLeftAlone) - fileFailures)
        .arg(fileFailures + unreadableDirs_.size());
}

void TMainWin::ReportBatch()
{
    // Each list names its first twenty files, so that the box stays on the screen after a large
    // tree, and says how many there are in all.
    const auto section = [](const QString& heading, const QStringList& lines) {
        constexpr qsizetype kShown = 20;
        QString text =
            heading + QStringLiteral(":\n\n") + lines.mid(0, kShown).join(QLatin1Char('\n'));
        // The number is the total, not the remainder: 23 lines show the first twenty and then 23.
        if (lines.size() > kShown)
            text += QStringLiteral("\n… (razem: %1)").arg(lines.size());
        return text;
    };
    QStringList report;
    if (!failures_.isEmpty())
        report << section(QStringLiteral("Tych plików nie udało się zapisać; pozostały bez zmian"),
                          failures_);
    if (!unreadableDirs_.isEmpty())
        report << section(QStringLiteral("Tych katalogów nie udało się odczytać; ich pliki "
                                         "pozostały bez zmian"),
                          unreadableDirs_);
    // Taken at this point on purpose: only the two lists of failures above make the box a warning.
    // A section moved above this line would turn it into one as well.
    const bool warning = !report.isEmpty();
    if (!otherNames_.isEmpty())
        report << section(QStringLiteral("Te wyniki zapisano pod inną nazwą, bo ich nazwa w "
                                         "katalogu docelowym była zajęta"),
                          otherNames_);
    if (!numberedBackups_.isEmpty())
        report << section(QStringLiteral("Te kopie zapasowe mają inną nazwę niż NAZWA.BAK, bo "
                                         "ta była zajęta"),
                          numberedBackups_);
    if (!backupsLeftAlone_.isEmpty())
        report << section(QStringLiteral("Pominięte pliki"), backupsLeftAlone_);
    if (!leftAlone_.isEmpty())
        report << section(QStringLiteral("Te pliki są już przekonwertowane; pozostały bez zmian "
                                         "(\u201EKonwertuj także pliki już przekonwertowane\u201D "
                                         "konwertuje je mimo to)"),
                          leftAlone_);
    if (!report.isEmpty())
        dialogs_.Message(this, warning ? QStringLiteral("UWAGA!") : QStringLiteral("Konwersja"),
                         report.join(QStringLiteral("\n\n")),
                         warning ? QMessageBox::Warning : QMessageBox::Information);
    failures_.clear();
    unreadableDirs_.clear();
    otherNames_.clear();
    numberedBackups_.clear();
    backupsLeftAlone_.clear();
    leftAlone_.clear();
}

// ---- the engine's host ----------------------------------------------------------------------

verbena::EngineSettings TMainWin::ReadSettings()
{
    verbena::EngineSettings s;
    s.SelectedTableId = KonList->SelectedId();
    s.Backup = IsBAK->isChecked();
    s.WarnBeforeOverwrite = MWarn->isChecked();
    s.ConfirmEveryFile = MZgoda->isChecked();
    s.CopyToDirectory = DoKatal->isChecked();
    // The destination is the highlighted directory, as on the label. It is filled in even when
    // copying is off; CopyToDirectory tells whether it counts.
    s.DestinationDirectory = QFile::encodeName(DestKat->Highlighted()).toStdString();
    s.AddIsoTag = ADDIso->isChecked();
    s.Force = Ponownie->isChecked();
    return s;
}

bool TMainWin::AskYesNo(const std::string& titleUtf8, const std::string& textUtf8,
                        verbena::MessageIcon icon)
{
    // The engine breaks its lines with "\n"; the window's questions break them with "\r\n".
    QString text = QString::fromStdString(textUtf8);
    // Reduced to "\n" first, so that a "\r\n" already there does not end up with two "\r":
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return dialogs_.AskYesNo(this, QString::fromStdString(titleUtf8), text,
                             icon == verbena::MessageIcon::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Critical);
}

void TMainWin::SetStatus(const std::string& textUtf8)
{
    StatusText->setText(QString::fromStdString(textUtf8));
}

void TMainWin::SetWaitCursor(bool on)
{
    // Qt keeps override cursors on a stack. The count makes sure that a surplus "off" does not
    // take away a cursor which this window did not set.
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitCursors_;
    } else if (waitCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursors_;
    }
}

void TMainWin::Beep()
{
    QApplication::beep();
}

void TMainWin::ProcessEvents()
{
    // Clicks, Escape and close requests are handled here in the middle of a batch, so any handler
    // that could disturb one has to look at busy_.
    QCoreApplication::processEvents();
}

void TMainWin::SetWindowEnabled(bool enabled)
{
    // Everything the user could start something with is disabled; the status line stays readable.
    centralWidget()->setEnabled(enabled);
    MainMenu->setEnabled(enabled);
    Progress->setVisible(!enabled);
    TreeCount->setVisible(!enabled);
    // closeEvent and keyPressEvent take its being visible as the sign that the run can be stopped.
    Przerwij->setVisible(!enabled);
    // Enabled in both directions, because PrzerwijClick turned it off if the previous run was
    // cancelled.
    Przerwij->setEnabled(true);
    if (!enabled)
        TreeCount->clear();
}

void TMainWin::ReportTreeProgress(const verbena::TreeProgress& progress)
{
    // Kept for the final count that RunBatch writes after the engine has returned.
    progress_ = progress;
    TreeCount->setText(TreeCountText());
}

void TMainWin::FileFinished(const verbena::FileResult& result)
{
    using verbena::FileOutcome;
    const QString path = QFile::decodeName(QByteArray::fromStdString(result.Path));
    const auto name = [](const std::string& bytes) {
        return QFile::decodeName(QByteArray::fromStdString(bytes));
    };
    // Sorts each result into the list that ReportBatch will show. What goes into failures_ also
    // counts as failed in TreeCountText and makes the report a warning; outcomes without a case
    // here leave no trace in it.
    switch (result.Outcome) {
    case FileOutcome::WriteFailed:
    case FileOutcome::BackupFailed:
        // Without a stated failure the path stands alone, since there is no reason to translate.
        failures_ << (result.Failure ? path + QStringLiteral(": ") +
                                           PolishFileError(*result.Failure, result.SystemError)
                                     : path);
        break;
    case FileOutcome::Converted:
        // One converted file can appear in both lists, once for the name of its result and once
        // for that of its backup.
        if (result.TargetIsTemporary)
            otherNames_ << path + QStringLiteral(" \u2192 ") + name(result.Target);
        if (result.BackupNumbered)
            numberedBackups_ << path + QStringLiteral(" \u2192 ") + name(result.Backup);
        break;
    case FileOutcome::IsBackup:
        backupsLeftAlone_ << path + QStringLiteral(": to jest kopia zapasowa");
        break;
    case FileOutcome::AlreadyConverted:
        leftAlone_ << path + QStringLiteral(": ") + QString::fromStdString(result.Detail);
        break;
    case FileOutcome::CantHold:
        // Which character, and where: the engine names them.
        failures_ << path + QStringLiteral(": ") +
                         PolishFileError(verbena::FileError::Kind::CantHold, 0) +
                         QStringLiteral(" (") + QString::fromStdString(result.Detail) +
                         QStringLiteral(")");
        break;
    default:
        break;
    }
}

void TMainWin::DirectoryUnreadable(const std::string& path, const std::string& /*reasonUtf8*/)
{
    // The engine's reason is English, for the console; the heading of the list says what failed.
    unreadableDirs_ << QFile::decodeName(QByteArray::fromStdString(path));
}

void TMainWin::ShowNewBackups()
{
    // The last type is taken to be the one for all files, as in ShowFiles. With another type
    // chosen, its mask stays and so does the selection.
    if (FilterCB->currentIndex() == FilterCB->count() - 1) {
        // Re-reading the list clears its selection; the status line keeps "Done".
        const QString status = StatusText->text();
        FileList->SetMask(QStringLiteral("*.*"));
        // Setting the mask sends Change, and FileListChange then overwrites the status line, so
        // the text is put back afterwards.
        StatusText->setText(status);
    }
}

bool TMainWin::CancelRequested()
{
    // RunBatch lowers this before and after each run, so a request to stop does not reach the next
    // one.
    return cancelAsked_;
}
