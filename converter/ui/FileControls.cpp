/*
 * Fills lists of directories, files, mounted volumes and file types. A volume chosen by the user
 * goes to the directory list's SetDirectory, which checks the path, refills the list and emits
 * Change. The file list gets its directory and mask through SetDirectory and SetMask, filters
 * names with MatchesMask and emits Change after a refill as well as on a new selection. Directory
 * and volume entries carry their path as item data, apart from the text shown.
 */
#include "FileControls.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStyle>

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

QRegularExpression MaskExpression(const QString& pattern)
{
    // Taken as a wildcard, "*.*" would demand a dot and leave out a name such as "README".
    if (pattern == QLatin1String("*.*"))
        return QRegularExpression(QStringLiteral(".*"));
    // The converted expression is anchored, so "*.htm" does not match "a.html".
    return QRegularExpression(
        QRegularExpression::wildcardToRegularExpression(pattern),
        QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

// One matching pattern is enough. "*.html; *.htm" splits into "*.html" and " *.htm"; trimming
// drops the blank, so "x.htm" matches the second. An empty mask matches nothing.
bool MatchesMask(const QString& name, const QString& mask)
{
    const QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& raw : patterns) {
        const QString pattern = raw.trimmed();
        if (!pattern.isEmpty() && MaskExpression(pattern).match(name).hasMatch())
            return true;
    }
    return false;
}

// ---- TDirectoryListBox ----------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : TClickListBox(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The path is copied out of the item first, because SetDirectory leads to clear(), which
    // deletes the item.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        SetDirectory(item->data(kPathRole).toString());
    });
}

bool TDirectoryListBox::SetDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    // Stored before Update, which reads it; Change comes last, so listeners find the list
    // refilled.
    directory_ = QDir::cleanPath(info.absoluteFilePath());
    Update();
    emit Change();
    return true;
}

void TDirectoryListBox::Update()
{
    clear();
    if (directory_.isEmpty())
        return;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);

    // The chain from the root down to the current directory.
    QStringList chain;
    // For /home/ala this puts /home/ala, /home and / in front in turn, so the root ends up first.
    // A failing cdUp also ends the walk.
    for (QDir dir(directory_);; ) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        // The root has no file name, so its whole path is shown.
        const QString name = depth == 0 ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name);
        item->setData(kPathRole, path);
        addItem(item);
        ++depth;
    }
    // Must precede the sub-directories, while the last row is still the current directory.
    setCurrentRow(count() - 1);

    const QFileInfoList subdirs =
        QDir(directory_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                       QDir::Name | QDir::IgnoreCase);
    // depth is now the chain's length: after /, home and ala it is 3, so sub-directories are
    // indented by six spaces.
    for (const QFileInfo& sub : subdirs) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub.fileName());
        item->setData(kPathRole, sub.absoluteFilePath());
        addItem(item);
    }
}

void TClickListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so listeners to Click see its effect on the list.
    QListWidget::mouseReleaseEvent(event);
    emit Click();
}

// ---- TFileListBox ---------------------------------------------------------------------------

TFileListBox::TFileListBox(QWidget* parent) : TClickListBox(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &TFileListBox::Change);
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

// The list keeps a plain pointer, so the edit must stay alive while it is set. The mask goes to
// the edit, and text typed there does not come back.
void TFileListBox::SetFileEdit(QLineEdit* edit)
{
    fileEdit_ = edit;
    if (fileEdit_)
        fileEdit_->setText(mask_);
}

void TFileListBox::Update()
{
    clear();
    if (directory_.isEmpty())
        return;
    const QFileInfoList files =
        QDir(directory_).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (MatchesMask(file.fileName(), mask_))
            addItem(file.fileName());
    }
    emit Change();
}

QStringList TFileListBox::SelectedNames() const
{
    // Walking the rows keeps list order, which selectedItems() does not promise.
    QStringList names;
    for (int r = 0; r < count(); ++r) {
        if (item(r)->isSelected())
            names << item(r)->text();
    }
    return names;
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
        // A root path that is mounted more than once gets one entry.
        if (!volume.isValid() || !volume.isReady() || seen.contains(volume.rootPath()))
            continue;
        seen << volume.rootPath();
        const QString name = volume.displayName();
        const QString text = name.isEmpty() || name == volume.rootPath()
                                 ? volume.rootPath()
                                 : QStringLiteral("%1  [%2]").arg(volume.rootPath(), name);
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), text, volume.rootPath());
    }
    // Keeps at least one entry to choose when no volume qualified.
    if (count() == 0)
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("/"), QStringLiteral("/"));
    ShowVolumeOf(QDir::currentPath());
    // activated comes from the user's choice, not from setCurrentIndex, so SelectDrive has to move
    // the directory list itself.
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
    // When no entry has this root, findData gives -1 and the selection stays as it was.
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
    // The directory list may refuse the root; the result tells about the index alone.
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
    // Takes parts in pairs: "A|*.a|B|*.b" gives A with "*.a" and B with "*.b". A last caption
    // without a mask is dropped, and an empty filter adds no entry.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        addItem(parts[i], parts[i + 1]);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString TFilterComboBox::MaskAt(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toString() : QString();
}
