#pragma once
// The look shared by Verbena's windows: the small 8-point face they were laid out for.
#include <QDialog>
#include <QString>

// Names the window, gives it its caption and the 8-point face.
void SetUpWindow(QWidget& window, const char* objectName, const QString& caption);
// The same for a dialog with a title bar, a system menu and a close box only.
void SetUpDialog(QDialog& dialog, const char* objectName, const QString& caption);
