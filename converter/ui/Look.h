#pragma once
// The look shared by Verbena's windows: the small 8-point face they were laid out for.
#include <QDialog>
#include <QString>

class QTranslator;

// Names the window, gives it its caption and the 8-point face.
void SetUpWindow(QWidget& window, const char* objectName, const QString& caption);
// The same for a dialog with a title bar, a system menu and a close box only.
void SetUpDialog(QDialog& dialog, const char* objectName, const QString& caption);
// Moves the window to left, top when that corner lies on one of the screens; otherwise (a screen
// that is gone, say) to 100, 100.
void PlaceWindow(QWidget& window, int left, int top);

// Qt's own texts (the buttons of the message boxes, the file dialogs) in Polish, like the windows,
// when Qt's Polish translation is installed. Returns the installed translator (owned by the
// application), or none.
QTranslator* InstallPolishQtTexts();
