/*
 * Lays out a fixed-size form with one text field and two buttons that only close it, as accepted
 * or rejected. The caller reads Name afterwards.
 */
#include "table_name_dialog.h"

#include "window_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDName::TDName(QWidget* parent) : QDialog(parent)
{
    SetUpDialog(*this, "DName", QStringLiteral("Nowa tabela"));
    setFixedSize(389, 99);

    auto* label = new QLabel(QStringLiteral("Podaj nazwę nowej tabeli konwersji"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(8, 10, 373, 16);

    TName = new QLineEdit(this);
    TName->setObjectName(QStringLiteral("TName"));
    TName->setGeometry(8, 30, 373, 23);

    OkBut = new QPushButton(QStringLiteral("&OK"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setGeometry(212, 64, 81, 27);
    // Enter in the text field presses this button and so accepts the dialog.
    OkBut->setDefault(true);
    connect(OkBut, &QPushButton::clicked, this, &QDialog::accept);

    CanBut = new QPushButton(QStringLiteral("&Anuluj"), this);
    CanBut->setObjectName(QStringLiteral("CanBut"));
    CanBut->setGeometry(300, 64, 81, 27);
    connect(CanBut, &QPushButton::clicked, this, &QDialog::reject);

    TName->setFocus();
}

// Returns the text exactly as typed, neither trimmed nor checked, so an accepted dialog can still
// give an empty name.
QString TDName::Name() const
{
    return TName->text();
}
