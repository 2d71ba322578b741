/*
 * A dialog whose constructor creates its widgets and exposes them as public pointers; their Qt
 * parents own them.
 */
#pragma once
// TAboutBox: the "Kto zacz...." box.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton;
};
