/*
 * Fills four selection controls from the disk and keeps the two lists in step with it. A list
 * points its watcher at its directory and then reads the entries; a later change on disk restarts
 * a short timer, and when that runs out the list reads itself again and puts the highlight or
 * selection and the scroll position back. The signals that refilling would set off are held back,
 * and listeners are told afterwards. The drive selector pushes a root into its directory list,
 * while the filter selector's mask has to be carried to the file list by their owner.
 */
#include "file_controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>

#include "engine/conversion_engine.h"

namespace {

// Holds an item's full path, because the text of a directory item is indented with spaces and
// shortened to the last name.
constexpr int kPathRole = Qt::UserRole + 1;
// How long a directory must be still before the lists read it again: a batch that writes many
// files there is read once it pauses, not once a file.
constexpr int kSettleMs = 100;

} // namespace

// ---- TDirectoryWatch ------------------------------------------------------------------------

TDirectoryWatch::TDirectoryWatch(QObject* parent) : QObject(parent)
{
    // Every change restarts the timer, so changes at 0, 60 and 120 ms give one Changed, at about
    // 220 ms.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    connect(&settle_, &QTimer::timeout, this, &TDirectoryWatch::Changed);
}

void TDirectoryWatch::Watch(const QString& path)
{
    // Qt drops a directory from this list once it is removed from disk, so one that was removed
    // and made again under the same name does not match here and is added anew.
    const QStringList watched = watcher_.directories();
    if (watched == QStringList{path})
        return;
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
    if (!path.isEmpty())
        watcher_.addPath(path);
}

// ---- TDirectoryListBox ----------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : TClickListBox(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The path is copied out of the item before the call, since SetDirectory refills the list and
    // that deletes the item.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetDirectory(item->data(kPathRole).toString()); });
    // Clearing and filling move the current item several times; Read compares before and after
    // instead and signals once.
    connect(this, &QListWidget::currentItemChanged, this, [this] {
        if (!reading_)
            emit HighlightChange();
    });
    connect(&watch_, &TDirectoryWatch::Changed, this, &TDirectoryListBox::Refresh);
}

bool TDirectoryListBox::SetDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Reading allows the entries to be listed, the execute permission allows the directory to be
    // entered; both are needed.
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    // Absolute and cleaned, so that it compares equal to the paths stored in the items.
    directory_ = QDir::cleanPath(info.absoluteFilePath());
    Update();
    emit Change();
    return true;
}

QString TDirectoryListBox::Highlighted() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->data(kPathRole).toString() : directory_;
}

void TDirectoryListBox::Update()
{
    Read(directory_);
}

void TDirectoryListBox::Read(const QString& highlight)
{
    // With no item highlighted this gives directory_, which SetDirectory has already changed, so
    // the first filling sends no HighlightChange.
    const QString before = Highlighted();
    reading_ = true;
    clear();
    // Watched before the entries are read, so that one made in between still leads to another
    // reading.
    watch_.Watch(directory_);
    if (!directory_.isEmpty()) {
        const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);

        // The chain from the root down to the current directory.
        QStringList chain;
        // Goes upwards and prepends: for /srv/www it collects /srv/www, /srv and /, leaving the
        // root first.
        for (QDir dir(directory_);;) {
            chain.prepend(dir.absolutePath());
            if (dir.isRoot() || !dir.cdUp())
                break;
        }
        int depth = 0;
        for (const QString& path : chain) {
            // The root has no file name, so it is shown by its whole path. Each level is indented
            // by two more spaces: "/", "  srv", "    www", then the sub-directories with six.
            const QString name = depth == 0 ? path : QFileInfo(path).fileName();
            auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name);
            item->setData(kPathRole, path);
            addItem(item);
            ++depth;
        }
        // The last item of the chain is the current directory; it takes the highlight when the
        // wanted path is no longer listed.
        const int current = count() - 1;

        const QFileInfoList subdirs =
            QDir(directory_)
                .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& sub : subdirs) {
            auto* item =
                new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub.fileName());
            item->setData(kPathRole, sub.absoluteFilePath());
            addItem(item);
        }
        int row = current;
        for (int r = 0; r < count(); ++r) {
            if (item(r)->data(kPathRole).toString() == highlight)
                row = r;
        }
        setCurrentRow(row);
    }
    reading_ = false;
    if (Highlighted() != before)
        emit HighlightChange();
}

void TDirectoryListBox::Refresh()
{
    if (directory_.isEmpty())
        return;
    if (QFileInfo(directory_).isDir()) {
        // Clearing the list loses the scroll position, and setting the current row may scroll, so
        // the old value is put back last.
        const int scrolled = verticalScrollBar()->value();
        Read(Highlighted());
        verticalScrollBar()->setValue(scrolled);
        return;
    }
    // The current directory is gone: its nearest ancestor that is still there takes its place.
    const QString gone = directory_;
    // With /a/b/c and /a/b both gone this tries /a/b, then /a. An ancestor that cannot be read or
    // entered is passed over as well. The loop climbs with its own copy, because a successful
    // SetDirectory changes directory_.
    for (QString path = directory_; !QDir(path).isRoot();) {
        path = QFileInfo(path).absolutePath();
        if (SetDirectory(path)) {
            emit Vanished(gone);
            return;
        }
    }
}

void TClickListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that the selection is up to date when Click is heard.
    QListWidget::mouseReleaseEvent(event);
    emit Click();
}

// ---- TFileListBox ---------------------------------------------------------------------------

TFileListBox::TFileListBox(QWidget* parent) : TClickListBox(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &TFileListBox::Change);
    connect(&watch_, &TDirectoryWatch::Changed, this, &TFileListBox::Refresh);
}

void TFileListBox::SetDirectory(const QString& path)
{
    directory_ = path;
    Update();
}

void TFileListBox::SetMask(const QString& mask)
{
    mask_ = mask;
    if (fileEdit_)
        fileEdit_->setText(mask_);
    Update();
}

void TFileListBox::SetFileEdit(QLineEdit* edit)
{
    fileEdit_ = edit;
    if (fileEdit_)
        fileEdit_->setText(mask_);
}

void TFileListBox::Update()
{
    Read({});
    emit Change();
}

void TFileListBox::Read(const QStringList& selected)
{
    // Silences this list's own signals, Change included, while it is refilled; the callers emit
    // Change once this guard has gone.
    const QSignalBlocker blocker(this);
    clear();
    watch_.Watch(directory_);
    if (directory_.isEmpty())
        return;
    // Mask and names are both compared as bytes in the file system's encoding.
    const std::string pattern = QFile::encodeName(mask_).toStdString();
    const QFileInfoList files =
        QDir(directory_).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        if (!verbena::MatchesPattern(pattern, QFile::encodeName(name).toStdString()))
            continue;
        auto* item = new QListWidgetItem(name);
        // An item can be selected only once it belongs to a list, so it is added first.
        addItem(item);
        item->setSelected(selected.contains(name));
    }
}

void TFileListBox::Refresh()
{
    // Names are remembered, not items, since reading again deletes the items.
    const QStringList selected = SelectedNames();
    const QString current = currentItem() ? currentItem()->text() : QString();
    const int scrolled = verticalScrollBar()->value();
    Read(selected);
    {
        const QSignalBlocker blocker(this);
        for (int r = 0; r < count(); ++r) {
            // NoUpdate moves the keyboard position alone; the plain call would replace the
            // selection with this one row.
            if (item(r)->text() == current)
                setCurrentRow(r, QItemSelectionModel::NoUpdate);
        }
    }
    verticalScrollBar()->setValue(scrolled);
    // A new file that appears on disk is not selected, so it causes no Change; the loss of a
    // selected one does.
    if (SelectedNames() != selected)
        emit Change();
}

QStringList TFileListBox::SelectedNames() const
{
    QStringList names;
    for (int r = 0; r < count(); ++r) {
        if (item(r)->isSelected())
            names << item(r)->text();
    }
    return names;
}

void TFileListBox::SelectNames(const QStringList& names)
{
    Read(names);
    emit Change();
}

int TFileListBox::SelCount() const
{
    return static_cast<int>(selectedItems().size());
}

// ---- TDriveComboBox -------------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent)
{
    QStringList seen;
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo& volume : volumes) {
        // A root that is mounted over more than once gets a single entry.
        if (!volume.isValid() || !volume.isReady() || seen.contains(volume.rootPath()))
            continue;
        seen << volume.rootPath();
        const QString name = volume.displayName();
        const QString text = name.isEmpty() || name == volume.rootPath()
                                 ? volume.rootPath()
                                 : QStringLiteral("%1  [%2]").arg(volume.rootPath(), name);
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), text, volume.rootPath());
    }
    if (count() == 0)
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("/"),
                QStringLiteral("/"));
    ShowVolumeOf(QDir::currentPath());
    // Qt sends activated for the user's choices, not for setCurrentIndex, which is why SelectDrive
    // moves the directory list itself.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (dirList_)
            dirList_->SetDirectory(RootAt(index));
    });
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list)
{
    dirList_ = list;
}

QString TDriveComboBox::RootAt(int index) const
{
    return itemData(index).toString();
}

void TDriveComboBox::ShowVolumeOf(const QString& path)
{
    // A volume that was mounted after this box was filled is not found, and the selection then
    // stays as it was.
    const int index = findData(QStorageInfo(path).rootPath());
    if (index >= 0) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
}

bool TDriveComboBox::SelectDrive(int index)
{
    if (index < 0 || index >= count())
        return false;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    if (dirList_)
        dirList_->SetDirectory(RootAt(index));
    return true;
}

// ---- TFilterComboBox ------------------------------------------------------------------------

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {}

void TFilterComboBox::SetFilter(const QString& filter)
{
    clear();
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Captions and masks alternate: "Web|*.htm|All|*.*" gives two entries. A last caption without
    // a mask is dropped, and an empty filter leaves no entry and index -1, for which MaskAt gives
    // an empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        addItem(parts[i], parts[i + 1]);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString TFilterComboBox::MaskAt(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toString() : QString();
}
