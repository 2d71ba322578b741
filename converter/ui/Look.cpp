/*
 * Gives windows a name, a caption and a small font; dialogs get the same, then their own frame.
 */
#include "Look.h"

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
    // Replaces the whole set of flags, which leaves out the minimize and maximize buttons.
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
}
