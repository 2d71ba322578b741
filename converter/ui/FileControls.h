#pragma once
// The file-system controls of the main window: a directory list, a file list with a mask and
// multiple selection, a selector of the mounted volumes ("drives") and a file-type selector.
// They read the file system when asked to, never in the background, so what they show is always
// what was on disk when they were last read.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

class QLineEdit;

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
// item (double-click or Enter) makes it the current directory.
class TDirectoryListBox : public TClickListBox {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Makes path the current directory; false (and nothing changes) when it is not a readable
    // directory.
    bool SetDirectory(const QString& path);
    QString Directory() const { return directory_; }
    // Reads the current directory again.
    void Update();

signals:
    // The current directory changed.
    void Change();

private:
    QString directory_;
};

// The files of one directory whose names match the mask, in name order. Hidden files are not
// shown; names are matched ignoring letter case, and "*.*" stands for every file.
class TFileListBox : public TClickListBox {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    void SetDirectory(const QString& path);
    QString Directory() const { return directory_; }
    // Patterns separated by ';'. The edit, when set, shows the mask.
    void SetMask(const QString& mask);
    QString Mask() const { return mask_; }
    void SetFileEdit(QLineEdit* edit);
    // Reads the directory again; the selection is cleared.
    void Update();
    // The selected names in list order.
    QStringList SelectedNames() const;
    int SelCount() const;

signals:
    void Change();

private:
    QString directory_;
    QString mask_ = QStringLiteral("*.*");
    QLineEdit* fileEdit_ = nullptr;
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

// True when name matches one of the ';'-separated wildcard patterns ('*', '?'), letter case
// ignored; "*.*" matches every name.
bool MatchesMask(const QString& name, const QString& mask);
