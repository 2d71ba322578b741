#pragma once
// The file-system controls of the main window: a directory list, a file list with a mask and
// multiple selection, a selector of the mounted volumes ("drives") and a file-type selector.
// The two lists watch their directory and read it again when files or folders are made or
// removed there, keeping what the user had selected.
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTimer>

class QLineEdit;

// Tells, a moment after the last of a burst of changes, that the directory it watches changed
// on disk (entries made, removed or renamed, or the directory itself gone).
class TDirectoryWatch : public QObject {
    Q_OBJECT
public:
    explicit TDirectoryWatch(QObject* parent = nullptr);
    // Watches path instead of what was watched before; an empty path watches nothing.
    void Watch(const QString& path);

signals:
    void Changed();

private:
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

// A list that tells when the user released the mouse over it.
class TClickListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The current directory's ancestors, from the root down, then its sub-directories. Activating an
// item (double-click or Enter) makes it the current directory. A single click (or the arrow
// keys) only moves the highlight, which starts on the current directory.
class TDirectoryListBox : public TClickListBox {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Makes path the current directory; false (and nothing changes) when it is not a readable
    // directory.
    bool SetDirectory(const QString& path);
    QString Directory() const { return directory_; }
    // The directory of the highlighted item; the current directory when none is highlighted.
    QString Highlighted() const;
    // Reads the current directory again; the highlight goes back to it.
    void Update();

signals:
    // The current directory changed.
    void Change();
    // The highlighted directory changed.
    void HighlightChange();
    // The current directory was removed on disk; its nearest ancestor that is still there has
    // become current (Change came first).
    void Vanished(const QString& gone);

private:
    // Lists the current directory with the highlight on `highlight` when it is still listed.
    void Read(const QString& highlight);
    // After a change on disk: the nearest directory that still exists becomes current, and the
    // highlight stays where it was when its directory is still there.
    void Refresh();

    QString directory_;
    TDirectoryWatch watch_;
    bool reading_ = false;
};

// The files of one directory whose names match the mask, in name order. Hidden files are not
// shown; names match as the directory-tree run matches them (wildcards '*' and '?', letter case
// ignored, "*.*" for every file).
class TFileListBox : public TClickListBox {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    void SetDirectory(const QString& path);
    QString Directory() const { return directory_; }
    // The edit, when set, shows the mask.
    void SetMask(const QString& mask);
    QString Mask() const { return mask_; }
    void SetFileEdit(QLineEdit* edit);
    // Reads the directory again; the selection is cleared.
    void Update();
    // The selected names in list order.
    QStringList SelectedNames() const;
    // Selects exactly the listed files among names (the others are not selected).
    void SelectNames(const QStringList& names);
    int SelCount() const;

signals:
    void Change();

private:
    // Lists the directory's matching files and selects those of `selected` that are among them.
    void Read(const QStringList& selected);
    // After a change on disk: reads again, keeping the selection of the files still there; tells
    // of a change only when the selection lost a file.
    void Refresh();

    QString directory_;
    QString mask_ = QStringLiteral("*.*");
    QLineEdit* fileEdit_ = nullptr;
    TDirectoryWatch watch_;
};

// One entry per mounted volume, showing its root and name; choosing one moves the directory list
// to that root.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void SetDirList(TDirectoryListBox* list);
    QString RootAt(int index) const;
    // Selects the volume that holds path without moving the directory list.
    void ShowVolumeOf(const QString& path);
    // Selects the entry at index, moving the directory list to its root; false when out of range.
    bool SelectDrive(int index);

private:
    TDirectoryListBox* dirList_ = nullptr;
};

// Entries built from "caption|mask|caption|mask..."; shows the captions.
class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    void SetFilter(const QString& filter);
    QString MaskAt(int index) const;
    QString Mask() const { return MaskAt(currentIndex()); }
};
