/*
 * Builds a fixed-size dialog with a sunken panel of labels and an OK button, then centres it on
 * the primary screen. SetUpDialog runs first because the label fonts are derived from the dialog's
 * font. Each widget gets a parent, which deletes it.
 */
#include "about_box.h"

#include "pictures.h"
#include "window_look.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    SetUpDialog(*this, "AboutBox", QStringLiteral("Kto zacz...."));
    setFixedSize(298, 213);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    // Leaves a margin of 8 at the left, top and right: 8 + 282 + 8 = 298. The labels are the
    // panel's children, so their positions count from its corner.
    panel->setGeometry(8, 8, 282, 161);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 48, 48);
    ProgramIcon->setPixmap(VerbenaIcon().pixmap(48, 48));

    ProductName = new QLabel(QStringLiteral("Verbena"), panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont big = font();
    big.setPointSize(18);
    big.setBold(true);
    big.setItalic(true);
    ProductName->setFont(big);
    ProductName->setGeometry(72, 8, 200, 32);

    Version = new QLabel(QStringLiteral("Version >1.100"), panel);
    Version->setObjectName(QStringLiteral("Version"));
    QFont bold = font();
    bold.setBold(true);
    Version->setFont(bold);
    Version->setGeometry(72, 42, 200, 16);

    Copyright = new QLabel(QStringLiteral("Zespół programu Verbena"), panel);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    // Starts from the bold font, so this line is bold and italic.
    QFont author = bold;
    author.setItalic(true);
    Copyright->setFont(author);
    QPalette red = Copyright->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Copyright->setPalette(red);
    Copyright->setGeometry(8, 72, 266, 18);

    Comments = new QLabel(
        QStringLiteral("Konwerter stron kodowych plików HTML i tekstowych według "
                       "tablic konwersji. Uwagi i zgłoszenia błędów: verbena@example.org"),
        panel);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setGeometry(8, 96, 266, 58);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Centred: (298 - 75) / 2 is 111 when rounded down. The bottom edge, 178 + 27 = 205, leaves 8
    // of 213.
    OKButton->setGeometry(111, 178, 75, 27);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // There may be no screen, and then the position is left alone. The available area excludes
    // space kept by the desktop, such as a task bar.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}
