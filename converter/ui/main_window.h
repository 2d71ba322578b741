#pragma once
// TMainWin: Verbena's main window. It owns the set of tables for the whole run, shares it with the
// table editor, keeps its settings between runs and starts the conversions of the engine, for which
// it is the host: the engine reads its option controls, asks its questions and writes its status
// line through it.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

#include "engine/conversion_engine.h"
#include "tables/store_location.h"
#include "tables/t_konv.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSettings;
class QStatusBar;
class QTabWidget;
class TDialogs;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;
class TPicture;
class TVListBox;

class TMainWin : public QMainWindow, public verbena::ConverterHost {
    Q_OBJECT
public:
    // settings: where the settings are read and written; store: where the tables are read and
    // saved (a store that is missing or damaged is shown once, naming the file).
    TMainWin(QSettings& settings, verbena::StoreLocation store, TDialogs& dialogs,
             QWidget* parent = nullptr);
    ~TMainWin() override;

    static constexpr int kClientWidth = 503;
    static constexpr int kClientHeight = 365 + 22; // with the row of Ponownie at the bottom
    static constexpr int kStatusHeight = 19;
    static const QString kFilter;

    verbena::T_Konv& Konv() { return konv_; }
    QString StatusLine() const;
    // True while a conversion batch runs; new batches, drops, the table editor and closing wait.
    bool Busy() const { return busy_; }
    // False while a directory-tree run goes on.
    bool ControlsEnabled() const;

    // The event handlers.
    void FileListChange();
    void NotesChange();
    void KonvertItClick();
    void DeKonvertItClick();
    void M_ArraysClick();
    void DoKatalClick();
    // DestLabel shows the destination: the folder highlighted in DestKat.
    void ShowDestination();
    // Stops a directory-tree run after the file in hand (the button, or Esc).
    void PrzerwijClick();
    void DirectoryListChange();
    void WzFilterChange();
    void FilterCBChange();
    void Ktozacz1Click();
    // Files dropped at point (client coordinates).
    void DropFiles(const QStringList& paths, QPoint point);
    // Files named on the command line, made ready to convert: the file list shows the folder of
    // the first one, with a file type that lists them, and the files of that folder selected.
    // Nothing is converted. Files in other folders, or that are not there, are not selected.
    void ShowFiles(const QStringList& paths);

    QFrame* Panel2;
    TVListBox* KonList;
    TPicture* DeKonvertIt;
    TPicture* KonvertIt;
    QCheckBox* IsBAK;
    QCheckBox* DoKatal;
    // "Konwertuj także pliki już przekonwertowane": a table that names its code pages converts
    // even the files it finds converted already.
    QCheckBox* Ponownie;
    TDirectoryListBox* DestKat;
    QLabel* DestLabel;
    QTabWidget* Notes;
    QWidget* SimpleFiles;
    QLabel* DirLabel;
    QLineEdit* FileEdit;
    TFileListBox* FileList;
    TFilterComboBox* FilterCB;
    QWidget* InCatalog;
    QLabel* Label1;
    QLineEdit* Wzorzec;
    TFilterComboBox* WzFilter;
    // The directory a tree run converts, named on its page.
    QLabel* TreeRootLabel;
    TDirectoryListBox* DirectoryList;
    TDriveComboBox* DriveCB;
    QStatusBar* StatusBar;
    QLabel* StatusText;
    QProgressBar* Progress;
    QLabel* TreeCount;
    QPushButton* Przerwij;
    QMenuBar* MainMenu;
    QAction* M_Arrays;
    QAction* ADDIso;
    QAction* MWarn;
    QAction* MZgoda;
    QAction* Ktozacz1;
    QAction* M_Exit;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Esc during a tree run: while the window is disabled no control holds the focus, so the
    // keys come to the window itself.
    void keyPressEvent(QKeyEvent* event) override;

    // verbena::ConverterHost
    verbena::EngineSettings ReadSettings() override;
    bool AskYesNo(const std::string& titleUtf8, const std::string& textUtf8,
                  verbena::MessageIcon icon) override;
    void SetStatus(const std::string& textUtf8) override;
    void SetWaitCursor(bool on) override;
    void Beep() override;
    void ProcessEvents() override;
    void SetWindowEnabled(bool enabled) override;
    void ReportTreeProgress(const verbena::TreeProgress& progress) override;
    void FileFinished(const verbena::FileResult& result) override;
    void DirectoryUnreadable(const std::string& path, const std::string& reasonUtf8) override;
    void ShowNewBackups() override;
    bool CancelRequested() override;

private:
    // Takes the store's lock for the table editor without waiting in the window's thread; false
    // when the user cancelled the wait or the lock cannot be taken (said in a message).
    bool HoldStoreForEditor(verbena::StoreLock& lock);
    void BuildControls();
    void Connect();
    void FormCreate();
    void LoadSettings();
    void FormClose();
    void FileListKeyUp(int key);
    void KonListKeyUp(int key);
    void DeleteSelected();
    void EnablePictures();
    void Convert(verbena::Direction direction);
    // The folder the directory list showed was removed; the list moved to its parent, but a tree
    // run still means the folder the user chose.
    void DirectoryVanished(const QString& gone);
    void ShowTreeRoot();
    // Runs a batch unless one runs already, then reports the files that could not be written
    // and whether the batch was cancelled.
    template <typename Batch> void RunBatch(Batch&& batch, bool tree = false);
    // "katalogi: 2  pliki: 5  pominięte: 1  nieudane: 0": how far a tree run is.
    QString TreeCountText() const;
    // What the end of a batch tells: the files that failed, the directories that could not be
    // read, the results and backups written under other names, the backups a tree run left alone.
    void ReportBatch();

    QSettings& settings_;
    verbena::StoreLocation store_;
    TDialogs& dialogs_;
    verbena::T_Konv konv_;
    bool settingsWritten_ = false;
    bool busy_ = false;
    bool closeAsked_ = false;
    bool cancelAsked_ = false;
    int waitCursors_ = 0;
    QStringList failures_;
    QStringList unreadableDirs_;
    QStringList otherNames_;       // "file → result" for results under a ".TMP" name
    QStringList numberedBackups_;  // "file → backup" for backups not named NAME.BAK
    QStringList backupsLeftAlone_; // files named like backups that a tree run left alone
    verbena::TreeProgress progress_;
    // What a tree run converts: the folder last chosen in the directory list.
    QString treeRoot_;
    QStringList leftAlone_; // files found converted already, with why
};
