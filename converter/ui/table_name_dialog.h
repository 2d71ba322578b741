#pragma once
// TDName: asks for the name of a new conversion table.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TDName : public QDialog {
    Q_OBJECT
public:
    explicit TDName(QWidget* parent = nullptr);
    QString Name() const;

    QLineEdit* TName;
    QPushButton* OkBut;
    QPushButton* CanBut;
};
