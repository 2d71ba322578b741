// The controls of the main window, with their designer names, places, captions and hints.
#include "main_window.h"

#include "file_controls.h"
#include "pictures.h"
#include "table_list.h"
#include "window_look.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>

namespace {

// Returns the same pointer with its concrete type, so creation, naming and assignment to a member
// fit in one expression. It takes no ownership: the widget belongs to the parent passed to its
// constructor, or to the container that adopts it later. The name goes through fromLatin1, so it
// must stay within Latin-1.
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, bool checkable,
                  bool checked)
{
    // The menu creates and owns the action; the pointer returned stays valid only as long as that
    // menu lives.
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // This has to come before setChecked, because Qt ignores a checked state on an action that is
    // not checkable.
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

} // namespace

// Caption and mask alternate, separated by "|", which makes four file types here. Both filter
// boxes get this one string, so a change shows on both pages. The first mask, *.html, is also
// written out below as the starting text of FileEdit and Wzorzec and as the mask of FileList; keep
// them in step.
const QString TMainWin::kFilter = QStringLiteral(
    "Dokumenty HTML|*.html|Dokumenty HTM|*.htm|Dokumenty tekstowe|*.txt|Wszystkie pliki|*.*");

// Fills in the control pointers, which have no initial value in the class, so it must run before
// anything that uses them. Places are fixed pixels: the top panel takes y 0 to 145 of the client
// area, the pages 145 to 346, and the Ponownie row 348 to 366 of the 368 available. Moving one
// band means moving those below it and adjusting kClientHeight.
void TMainWin::BuildControls()
{
    SetUpWindow(*this, "MainWin", QStringLiteral("Verbena"));
    setWindowIcon(VerbenaIcon());
    // The maximize button is left out, in keeping with the fixed size set at the end. Qt hides a
    // window whose flags change, so this belongs before the window is first shown.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* client = Named(new QWidget(this), "Client");
    // The status bar lies outside the central widget, so its 19 pixels are taken off here: 387 -
    // 19 = 368. The menu bar's height comes on top of both.
    client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setCentralWidget(client);

    // The top panel: table list, the two pictures, the options and the destination directory.
    Panel2 = Named(new QFrame(client), "Panel2");
    Panel2->setGeometry(0, 0, kClientWidth, 145);

    KonList = Named(new TVListBox(Panel2), "KonList");
    KonList->setGeometry(1, 1, 216, 143);
    KonList->setToolTip(QStringLiteral("Wybierz tablice konwersji"));

    DeKonvertIt = Named(new TPicture(TPictureKind::DeKonvert, Panel2), "DeKonvertIt");
    DeKonvertIt->setGeometry(224, 1, 93, 44);
    DeKonvertIt->setToolTip(QStringLiteral("De konwertuj pliki"));

    KonvertIt = Named(new TPicture(TPictureKind::Konvert, Panel2), "KonvertIt");
    KonvertIt->setGeometry(408, 1, 93, 44);
    KonvertIt->setToolTip(QStringLiteral("Konwertuj pliki od-do"));

    IsBAK = Named(new QCheckBox(QStringLiteral("z kopią zapasową"), Panel2), "IsBAK");
    IsBAK->setGeometry(224, 48, 114, 17);
    IsBAK->setToolTip(QStringLiteral("Utwórz kopię zapasową"));

    DoKatal = Named(new QCheckBox(QStringLiteral("Do katalogu"), Panel2), "DoKatal");
    DoKatal->setGeometry(224, 68, 112, 17);
    DoKatal->setToolTip(QStringLiteral("Kopiuj do wskazanego katalogu"));

    DestKat = Named(new TDirectoryListBox(Panel2), "DestKat");
    // The destination list keeps its right edge; it gives way when the fonts need the room for
    // the captions of the check boxes.
    const int captions = std::max({IsBAK->sizeHint().width(), DoKatal->sizeHint().width(), 105});
    IsBAK->resize(captions, 17);
    DoKatal->resize(captions, 17);
    // 224 is the left edge of the check boxes and 4 the gap after them. Captions 105 wide give
    // 333, so the list stays at 340 and is 161 wide; captions 130 wide push it to 358 and leave
    // 143. Its right edge is 501 either way.
    const int destLeft = std::max(340, 224 + captions + 4);
    DestKat->setGeometry(destLeft, 48, 501 - destLeft, 93);
    // Hidden explicitly, as is DestLabel, so that showing the window does not bring them up with
    // the other children; DoKatal starts unchecked.
    DestKat->setVisible(false);
    DestKat->setToolTip(QStringLiteral(
        "Katalog docelowy: kliknij, by go wybrać; dwuklik pokazuje jego podkatalogi"));
    // Below "Do katalogu", under its caption: where the results go.
    DestLabel = Named(new QLabel(Panel2), "DestLabel");
    const int indent =
        DoKatal->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, DoKatal) +
        DoKatal->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, DoKatal);
    // Starts where the caption of the check box starts and stops 4 pixels short of the list. With
    // an indent of 19 and the list at 340 it runs from 243 to 336.
    DestLabel->setGeometry(224 + indent, 88, destLeft - 4 - 224 - indent, 144 - 88);
    DestLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DestLabel->setVisible(false);

    // The two pages.
    Notes = Named(new QTabWidget(client), "Notes");
    Notes->setGeometry(0, 145, kClientWidth, 201);

    // Created without a parent: addTab hands the page to the tab widget, which then owns it.
    // InCatalog is treated the same way.
    SimpleFiles = Named(new QWidget, "SimpleFiles");
    Notes->addTab(SimpleFiles, QStringLiteral("Pojedyńcze pliki"));
    DirLabel = Named(new QLabel(SimpleFiles), "DirLabel");
    DirLabel->setGeometry(8, 0, 441, 15);
    // Kept in no member, so other code can reach this panel only through its object name. It ends
    // at x 276, just before the directory list at 280.
    auto* lower = Named(new QWidget(SimpleFiles), "Panel1");
    lower->setGeometry(0, 14, 276, 160);
    FileEdit = Named(new QLineEdit(QStringLiteral("*.html"), lower), "FileEdit");
    FileEdit->setGeometry(8, 6, 261, 21);
    // Disabled, so the user cannot type here; the mask is changed through code, whereas Wzorzec on
    // the other page is open to typing.
    FileEdit->setEnabled(false);
    FileList = Named(new TFileListBox(lower), "FileList");
    FileList->setGeometry(8, 30, 261, 97);
    FileList->setToolTip(QStringLiteral("Wybierz plik(i) do konversji"));
    FileList->SetMask(QStringLiteral("*.html"));
    FileList->SetFileEdit(FileEdit);
    FilterCB = Named(new TFilterComboBox(lower), "FilterCB");
    FilterCB->setGeometry(8, 130, 261, 24);
    FilterCB->SetFilter(kFilter);

    InCatalog = Named(new QWidget, "InCatalog");
    Notes->addTab(InCatalog, QStringLiteral("Podkatalogi"));
    Label1 =
        Named(new QLabel(QStringLiteral("Wzorzec wyszukiwania nazw plików"), InCatalog), "Label1");
    Label1->setGeometry(4, 10, 261, 16);
    Wzorzec = Named(new QLineEdit(QStringLiteral("*.html"), InCatalog), "Wzorzec");
    Wzorzec->setGeometry(4, 28, 261, 23);
    // A line edit would otherwise take a drop for itself; refusing it lets files dropped here
    // reach the window's own drop handling.
    Wzorzec->setAcceptDrops(false);
    WzFilter = Named(new TFilterComboBox(InCatalog), "WzFilter");
    WzFilter->setGeometry(4, 58, 261, 24);
    WzFilter->SetFilter(kFilter);
    TreeRootLabel = Named(new QLabel(InCatalog), "TreeRootLabel");
    TreeRootLabel->setGeometry(4, 92, 261, 80);
    TreeRootLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Below both pages, for every run.
    Ponownie =
        Named(new QCheckBox(QStringLiteral("Konwertuj także pliki już przekonwertowane"), client),
              "Ponownie");
    Ponownie->setGeometry(8, 348, kClientWidth - 16, 18);
    Ponownie->setToolTip(QStringLiteral(
        "Tablica z kodowaniami zostawia pliki, które już są w kodowaniu docelowym (lub w UTF-8); "
        "zaznaczone: konwertuje i je"));

    // The directory list and the drive selector sit on the window, beside both pages.
    DirectoryList = Named(new TDirectoryListBox(client), "DirectoryList");
    // These are client coordinates, not page coordinates. As a child of the client area the list
    // stays in view when the page changes, so neither page may put controls under it.
    DirectoryList->setGeometry(280, 192, 213, 121);
    DriveCB = Named(new TDriveComboBox(client), "DriveCB");
    DriveCB->setGeometry(280, 316, 213, 24);
    DriveCB->SetDirList(DirectoryList);
    // The list and the drive box overlap Notes as its siblings, so stacking order decides which is
    // seen and clicked; they must stay above it.
    DirectoryList->raise();
    DriveCB->raise();

    // The status line with its one text; a tree run shows its count beside it.
    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusHeight);
    StatusText = Named(new QLabel(StatusBar), "StatusText");
    StatusBar->addWidget(StatusText, 1);
    // With the width hint ignored, a long status text is cut off instead of claiming more room
    // than the bar has.
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    TreeCount = Named(new QLabel(StatusBar), "TreeCount");
    TreeCount->setVisible(false);
    StatusBar->addPermanentWidget(TreeCount);
    Progress = Named(new QProgressBar(StatusBar), "Progress");
    Progress->setFixedSize(60, 12);
    Progress->setRange(0, 0); // a tree's size is not known in advance: a busy bar
    Progress->setTextVisible(false);
    Progress->setVisible(false);
    StatusBar->addPermanentWidget(Progress);
    Przerwij = Named(new QPushButton(QStringLiteral("Przerwij"), StatusBar), "Przerwij");
    Przerwij->setToolTip(QStringLiteral("Przerwij konwersję podkatalogów (Esc)"));
    // The button never takes the keyboard focus, so it is pressed with the mouse while Esc is
    // handled by the window's keyPressEvent.
    Przerwij->setFocusPolicy(Qt::NoFocus);
    Przerwij->setFixedHeight(kStatusHeight - 2);
    Przerwij->setVisible(false);
    StatusBar->addPermanentWidget(Przerwij);
    setStatusBar(StatusBar);

    // The menu.
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    QMenu* operacje = MainMenu->addMenu(QStringLiteral("&Operacje"));
    operacje->setObjectName(QStringLiteral("Operacje1"));
    M_Arrays =
        MenuItem(operacje, "M_Arrays", QStringLiteral("Tablice konwersji...."), false, false);
    // The last two arguments are checkable and checked: this option and MWarn start switched on,
    // MZgoda starts off.
    ADDIso = MenuItem(operacje, "ADDIso", QStringLiteral("Dodaj tag ISO-8859-2"), true, true);
    MWarn = MenuItem(operacje, "MWarn", QStringLiteral("Ostrzegaj przez kasowaniem !"), true, true);
    MZgoda = MenuItem(operacje, "MZgoda", QStringLiteral("Żądaj potwierdzenia każdego pliku"), true,
                      false);
    operacje->addSeparator();
    Ktozacz1 = MenuItem(operacje, "Ktozacz1", QStringLiteral("Kto zacz..."), false, false);
    operacje->addSeparator();
    M_Exit = MenuItem(operacje, "M_Exit", QStringLiteral("&Zakończenie"), false, false);
    M_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    M_Exit->setShortcutContext(Qt::WindowShortcut);
    setMenuBar(MainMenu);

    // The window has a fixed size.
    adjustSize();
    // Has to stay last: the size hint adds up the client area, menu bar and status bar, so
    // anything added later would not be counted. The menu bar's height depends on the font and
    // style, which is why the total is not a constant.
    setFixedSize(sizeHint());
}
