/*
 * Answers the windows' questions with real Qt dialogs, each run modally and built afresh for the
 * call, except in Exec, which runs the caller's dialog. Opening and saving share RunFileDialog,
 * which differs by the save flag and gets its filter through QtFilter. Cancelling comes back as an
 * empty text for a file and as no value for a table name.
 */
#include "dialogs.h"

#include "table_name_dialog.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>

namespace {

// "Caption|*.ext" as a Qt file-dialog filter, "Caption (*.ext)".
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // "A|*.a|B|*.b" becomes "A (*.a);;B (*.b)"; a last caption without a mask is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters.join(QStringLiteral(";;"));
}

QString RunFileDialog(QWidget* parent, const QString& filter, const QString& defaultExt, bool save)
{
    QFileDialog dialog(parent);
    dialog.setNameFilter(QtFilter(filter));
    // Added to a name typed without an extension.
    dialog.setDefaultSuffix(defaultExt);
    dialog.setDirectory(QDir::currentPath());
    // Saving accepts a name that does not exist yet, while opening insists on an existing file.
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

bool TQtDialogs::AskYesNo(QWidget* parent, const QString& title, const QString& text,
                          QMessageBox::Icon icon, TDefaultAnswer defaultAnswer)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultAnswer == TDefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    // Closing the box in any way other than Yes counts as No.
    return box.exec() == QMessageBox::Yes;
}

void TQtDialogs::Message(QWidget* parent, const QString& title, const QString& text,
                         QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> TQtDialogs::AskTableName(QWidget* parent)
{
    TDName dialog(parent);
    // Kept apart from an accepted name, which is passed on as the dialog gives it.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Name();
}

QString TQtDialogs::OpenFileName(QWidget* parent, const QString& filter, const QString& defaultExt)
{
    return RunFileDialog(parent, filter, defaultExt, false);
}

QString TQtDialogs::SaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt)
{
    return RunFileDialog(parent, filter, defaultExt, true);
}

int TQtDialogs::Exec(QDialog& dialog)
{
    return dialog.exec();
}
