#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "app/archive_skin_commands.h"
#include "app/commands.h"
#include "app/set_up_editor.h"
#include "app/start_up.h"
#include "app/toolbar.h"
#include "canvas/canvas.h"
#include "canvas/tool_commands.h"
#include "canvas/tools/text_tool.h"
#include "canvas/view.h"
#include "document/palette_display.h"
#include "document/undo.h"
#include "effects/effect_commands.h"
#include "app/palette_commands.h"
#include "app/skin_file_commands.h"
#include "app/model_commands.h"
#include "ui/archive_member_dialog.h"
#include "ui/canvas_view.h"
#include "ui/effect_panels.h"
#include "ui/floating_panel.h"
#include "ui/mask_panel.h"
#include "ui/panel_placement.h"
#include "ui/menus.h"
#include "ui/model_panel.h"
#include "ui/print_form.h"
#include "ui/qt_text_renderer.h"
#include "ui/surface_view.h"
#include "ui/text_panel.h"
#include "ui/tool_palette.h"
#include "ui/toolbar_widget.h"

namespace {

constexpr double kTwips = tessaly::kTwipsPerPixel;
const QString kBoxTitle = QStringLiteral("Tessaly");

int toPixels(double twips) { return static_cast<int>(std::floor(twips / kTwips)); }
QString q(const std::string &s) { return QString::fromStdString(s); }
template <typename Control> QString designerName(Control c) {
  const std::string_view n = tessaly::DesignerName(c);
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

// The window itself gets the focus when the user clicks its background or tabs to it. Focus that
// only comes back after a menu, a pop-up or a dialog closed, or with the window's activation, is
// not counted: the canvas keeps its picture and overlay meanwhile, so there is nothing to redraw.
bool userGaveFocus(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// While a box or dialog waits for the user, the pointer is the normal arrow even in the middle of a
// long operation (the open asks its palette question under the busy pointer); the busy pointer
// comes back when the box closes.
class NormalPointer {
public:
  explicit NormalPointer(bool busy) : pushed_(busy) {
    if (pushed_)
      QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~NormalPointer() {
    if (pushed_)
      QApplication::restoreOverrideCursor();
  }
  NormalPointer(const NormalPointer &) = delete;
  NormalPointer &operator=(const NormalPointer &) = delete;

private:
  bool pushed_;
};

// The scrolled view of the "Actual Pixels" panel: it asks for the whole picture, and the panel
// gets less only where the window has no room for it (see SetPanelGeometry).
class WholePictureScrollArea : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
  }
};

// The "Actual Pixels" panel takes at most this share of the client area each way, so that a large
// skin leaves the canvas and the other panels in view.
constexpr int kActualPixelsShare = 2;
constexpr QSize kActualPixelsSmallest(120, 90);

} // namespace

MainWindow::MainWindow(const QString &programDirectory, QWidget *parent)
    : QMainWindow(parent), state_(std::make_unique<tessaly::EditorState>()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(tessaly::kWindowTitle));
  setWindowIcon(QIcon(QStringLiteral(":/tessaly/tessaly-256.png")));

  menus_ = std::make_unique<MenuSet>(menuBar(), this);
  toolbar_ = new ToolbarWidget(this);
  addToolBar(Qt::TopToolBarArea, toolbar_);
  buildClientArea();
  buildStatusBar();
  wireCommands();
  setAcceptDrops(true); // a skin or a picture dropped on the window opens or imports
  // The designed size, but never larger than the screen leaves room for: on a small screen the
  // status bar and the bottom of the canvas would otherwise lie below its edge.
  QSize size(1100, 780);
  if (const QScreen *screen = this->screen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);

  tessaly::SetUpEditor(*state_);
  state_->ProgramDirectory = programDirectory.toStdString();
  // The Actual Pixels panel, shown before any load, holds that picture at its size.
  picture1_->syncSize();
  actualPanel_->body()->invalidate();
  actualPanel_->adjustSize();
  // Where the panels start; the resize rule then keeps the palette panel at the right edge.
  auto initial = [this](QWidget *panel, double left, double top) {
    panel->move(toPixels(left), toPixels(top));
    tessaly::PanelLayout &layout = state_->Layout(*tessaly::PanelNamed(panel->objectName().toStdString()));
    layout.Left = left;
    layout.Top = top;
    layout.Width = panel->width() * kTwips;
    layout.Height = panel->height() * kTwips;
    layout.Visible = panel->isVisibleTo(desk_);
  };
  initial(palettePanel_, 0, 8 * kTwips);
  initial(actualPanel_, 8 * kTwips, 8 * kTwips);
  initial(textPanel_, 8 * kTwips, 330 * kTwips);
  // The tool palette below the palette panel (both at the right edge), the filter bar at the
  // bottom left; the panels that open later start near the top left.
  initial(toolPalette_, 0, (palettePanel_->height() + 16) * kTwips);
  initial(brushOptions_, 0, 0);
  initial(filterBar_, 8 * kTwips, 0);
  initial(tintPanel_, 420 * kTwips, 70 * kTwips);
  initial(maskPanel_, 16 * kTwips, 16 * kTwips);
  initial(modelPanel_, 24 * kTwips, 24 * kTwips);
  tessaly::Form_Load(*state_, *this);
  syncFromState();
}

MainWindow::~MainWindow() {
  while (busy_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_;
  }
}

void MainWindow::buildClientArea() {
  desk_ = new QWidget(this);
  desk_->setObjectName(QStringLiteral("ClientArea"));
  desk_->setAutoFillBackground(true);
  QPalette pal = desk_->palette();
  pal.setColor(QPalette::Window, QColor(96, 96, 104));
  desk_->setPalette(pal);
  desk_->setFocusPolicy(Qt::ClickFocus);
  desk_->installEventFilter(this);
  setCentralWidget(desk_);

  canvas_ = new CanvasView(&state_->Picture7, desk_);
  canvas_->hide();
  canvas_->installEventFilter(this); // the wheel over the canvas
  connect(canvas_, &CanvasView::pressed, this, [this](int b, int s, double x, double y) {
    run([&] { tessaly::Picture7_MouseDown(*state_, *this, b, s, x, y); });
  });
  connect(canvas_, &CanvasView::moved, this, [this](int b, int s, double x, double y) {
    run([&] { tessaly::Picture7_MouseMove(*state_, *this, b, s, x, y); });
  });
  connect(canvas_, &CanvasView::released, this, [this](int b, int s, double x, double y) {
    run([&] { tessaly::Picture7_MouseUp(*state_, *this, b, s, x, y); });
  });

  buildPalettePanel();
  buildActualPixelsPanel();
  buildTextPanel();
  buildToolPanels();
  buildModelPanel();
}

void MainWindow::buildPalettePanel() {
  palettePanel_ = new FloatingPanel(designerName(tessaly::Panel::Palette), designerName(tessaly::Panel::PaletteStrip),
                                    QStringLiteral(" Palette"), designerName(tessaly::Panel::PaletteClose), desk_);
  picture2_ = new SurfaceView(designerName(tessaly::Picture::PaletteDisplay), &state_->Picture2, palettePanel_);
  palettePanel_->body()->addWidget(picture2_, 0, Qt::AlignHCenter);

  auto *row = new QGridLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setHorizontalSpacing(3);
  swatch_ = new QLabel(palettePanel_);
  swatch_->setObjectName(designerName(tessaly::Picture::Swatch));
  swatch_->setFixedSize(34, 22);
  swatch_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  swatch_->setAutoFillBackground(true);
  row->addWidget(swatch_, 0, 0);
  const char *labels[] = {"R", "G", "B"};
  const tessaly::Field colourFields[] = {tessaly::Field::Red, tessaly::Field::Green, tessaly::Field::Blue};
  for (int i = 1; i <= 3; ++i) {
    auto *label = new QLabel(QString::fromLatin1(labels[i - 1]), palettePanel_);
    auto *field = new QLineEdit(palettePanel_);
    field->setObjectName(designerName(colourFields[i - 1]));
    // Typing the components (0 to 255) and Enter in any of the fields sets the current colour
    // (matched once, to the three typed values). A field takes the focus only when clicked.
    field->setValidator(new QIntValidator(0, 255, field));
    field->setFocusPolicy(Qt::ClickFocus);
    field->installEventFilter(this); // Ctrl keys stay the menus' shortcuts
    field->setFixedWidth(34);
    connect(field, &QLineEdit::returnPressed, this, [this] {
      const int r = text_[1]->text().toInt(), g = text_[2]->text().toInt(), b = text_[3]->text().toInt();
      run([&] { tessaly::Colour_Fields_Entered(*state_, *this, r, g, b); });
    });
    field->setAlignment(Qt::AlignRight);
    text_[i] = field;
    row->addWidget(label, 0, 2 * i - 1, Qt::AlignRight);
    row->addWidget(field, 0, 2 * i);
  }
  palettePanel_->body()->addLayout(row);
  palettePanel_->adjustSize();
  wirePanelDrag(palettePanel_);
  palettePanel_->closeButton()->setAccessibleName(QStringLiteral("Close Palette"));
  // A press picks the colour shown there; the release hides the mask indicator again.
  connect(picture2_, &SurfaceView::pressed, this, [this](int b, int s, double x, double y) {
    run([&] { tessaly::Picture2_MouseDown(*state_, *this, b, s, x, y); });
  });
  connect(picture2_, &SurfaceView::doubleClicked, this, [this](double x, double y) {
    run([&] { tessaly::Picture2_DblClick(*state_, *this, x, y); });
  });
  connect(picture2_, &SurfaceView::released, this, [this](int b, int s, double x, double y) {
    run([&] { tessaly::Picture2_MouseUp(*state_, *this, b, s, x, y); });
  });
}

void MainWindow::buildActualPixelsPanel() {
  actualPanel_ =
      new FloatingPanel(designerName(tessaly::Panel::ActualPixels), designerName(tessaly::Panel::ActualPixelsStrip),
                        QStringLiteral(" Actual Pixels"), designerName(tessaly::Panel::ActualPixelsClose), desk_);
  auto *scroll = new WholePictureScrollArea(actualPanel_);
  actualScroll_ = scroll;
  scroll->setObjectName(QStringLiteral("ActualPixelsScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll->setWidgetResizable(false);
  picture1_ = new SurfaceView(designerName(tessaly::Picture::ActualPixels), &state_->picture1, scroll);
  scroll->setWidget(picture1_);
  actualPanel_->body()->addWidget(scroll, 1);
  actualPanel_->adjustSize();
  actualPanel_->hide();
  wirePanelDrag(actualPanel_);
  actualPanel_->closeButton()->setAccessibleName(QStringLiteral("Close Actual Pixels"));
}

void MainWindow::buildToolPanels() {
  toolPalette_ = new ToolPalette(desk_);
  toolCaption_ = toolPalette_->caption();
  wirePanelDrag(toolPalette_);
  brushOptions_ = new BrushOptions(desk_);
  filterBar_ = new FilterBar(desk_);
  wirePanelDrag(filterBar_, filterBar_->grip());
  tintPanel_ = new TintPanel(desk_);
  wirePanelDrag(tintPanel_);
  connect(tintPanel_->slider(), &QSlider::valueChanged, this,
          [this](int position) { run([&] { tessaly::Slider1_Change(*state_, *this, position); }); });
  maskPanel_ = new MaskPanel(&state_->Picture26, desk_);
  wirePanelDrag(maskPanel_);
  maskIndicator_ = new MaskIndicator(desk_);
  maskProgress_ = new MaskProgress(desk_);
}

void MainWindow::buildStatusBar() {
  QStatusBar *bar = statusBar();
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  status_ = new QLabel(bar);
  status_->setObjectName(QStringLiteral("StatusPanel1"));
  status_->setMinimumWidth(220);
  bar->addWidget(status_, 1);
  // The armed filter and the protected colour, kept up to date after every command.
  armed_ = new QLabel(bar);
  armed_->setObjectName(QStringLiteral("ArmedStatus"));
  armed_->setToolTip(QStringLiteral("Armed filter and protected colour"));
  bar->addPermanentWidget(armed_);
  // The zoom factor, kept up to date after every command.
  zoomFactor_ = new QLabel(bar);
  zoomFactor_->setObjectName(QStringLiteral("ZoomFactor"));
  zoomFactor_->setMinimumWidth(60);
  zoomFactor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  zoomFactor_->setToolTip(QStringLiteral("Zoom factor"));
  bar->addPermanentWidget(zoomFactor_);
  // The pointer read-out: skin column in Text5, row in Text4.
  const std::pair<const char *, tessaly::Field> readOut[] = {{"X", tessaly::Field::PointerX},
                                                             {"Y", tessaly::Field::PointerY}};
  for (const auto &[caption, which] : readOut) {
    const int n = which == tessaly::Field::PointerX ? 5 : 4;
    bar->addPermanentWidget(new QLabel(QString::fromLatin1(caption), bar));
    auto *field = new QLineEdit(bar);
    field->setObjectName(designerName(which));
    field->setReadOnly(true);
    field->setFixedWidth(52);
    field->setAlignment(Qt::AlignRight);
    field->setFocusPolicy(Qt::NoFocus);
    text_[n] = field;
    bar->addPermanentWidget(field);
  }
}

template <typename F> void MainWindow::run(F &&command) {
  command();
  syncFromState();
}

void MainWindow::wireCommands() {
  // Every menu and pop-up item with a command row gets it; the others stay disabled.
  for (const tessaly::CommandRow &row : tessaly::AllCommands()) {
    const QString item = QString::fromLatin1(row.Item.data(), static_cast<qsizetype>(row.Item.size()));
    if (menus_->action(item))
      menus_->bind(item, [this, command = row.Run] { run([&] { command(*state_, *this); }); });
  }
  wireButtons();
}

void MainWindow::wireButtons() {
  // Every button of the panels whose name has a command row runs it; the others stay disabled.
  for (const tessaly::CommandRow &row : tessaly::AllCommands()) {
    const QString item = QString::fromLatin1(row.Item.data(), static_cast<qsizetype>(row.Item.size()));
    auto *button = desk_->findChild<QAbstractButton *>(item);
    if (!button)
      continue;
    button->setEnabled(true);
    connect(button, &QAbstractButton::clicked, this,
            [this, command = row.Run] { run([&] { command(*state_, *this); }); });
  }
  // The toolbar's keys: each runs the command its position names, when that command exists.
  for (const tessaly::ToolbarButton &b : tessaly::kToolbar) {
    QAction *a = toolbar_->button(b.Position);
    const tessaly::CommandRow *row = a ? tessaly::FindCommand(b.Command) : nullptr;
    if (!row)
      continue;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, a, command = row->Run] {
      // A style button shows pressed only when the editor says so.
      if (a->isCheckable())
        a->setChecked(!a->isChecked());
      run([&] { command(*state_, *this); });
    });
  }
}

void MainWindow::wirePanelDrag(FloatingPanel *panel) { wirePanelDrag(panel, panel->strip()); }

void MainWindow::wirePanelDrag(QWidget *panel, TitleStrip *grab) {
  connect(grab, &TitleStrip::grabbed, this, [this, panel, grab](QPoint inside) {
    // The panel the user takes comes to the front.
    panel->raise();
    // The grab point is kept relative to the panel, so the panel lands with it under the pointer.
    const QPoint inPanel = grab->mapTo(panel, inside);
    state_->GrabOffsetX = inPanel.x() * kTwips;
    state_->GrabOffsetY = inPanel.y() * kTwips;
  });
  connect(grab, &TitleStrip::dropped, this, [this, panel](QPoint global) { dropPanel(panel, global); });
}

void MainWindow::dropPanel(QWidget *panel, QPoint global) {
  const QPoint at = desk_->mapFromGlobal(global);
  if (!desk_->rect().contains(at))
    return; // dropped outside the window's client area: the panel stays
  // What lies under the pointer, looking through the panel being dragged.
  panel->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  QWidget *target = desk_->childAt(at);
  panel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  const std::optional<tessaly::Panel> name = tessaly::PanelNamed(panel->objectName().toStdString());
  if (!name)
    return;
  userPlaced_.insert(panel);
  dropping_ = true;
  struct DropEnds {
    bool &flag;
    ~DropEnds() { flag = false; }
  } ends{dropping_};
  if (target == canvas_) {
    const QPointF p = canvas_->toCanvas(QPointF(canvas_->mapFrom(desk_, at)));
    run([&] { tessaly::Picture7_DragDrop(*state_, *this, *name, p.x(), p.y()); });
  } else {
    // The empty client area, or another panel floating over it: a drop on the window (a panel as
    // large as the "Actual Pixels" one would otherwise leave little room to drop on).
    run([&] { tessaly::Form_DragDrop(*state_, *this, *name, at.x() * kTwips, at.y() * kTwips); });
  }
}

void MainWindow::openSkinAtStart(const QString &path) {
  // ARCHIVE.pak:MEMBER names a skin inside an archive.
  if (const auto inside = tessaly::SplitArchiveMember(path.toStdString())) {
    const std::string archive = QFileInfo(QString::fromStdString(inside->first)).absoluteFilePath().toStdString();
    run([&] { tessaly::Open_Archive_Skin(*state_, *this, archive, inside->second); });
    return;
  }
  const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
  run([&] { tessaly::Open_PCX_File(*state_, *this, file); });
}

QString MainWindow::statusText() const { return status_->text(); }

void MainWindow::syncFromState() {
  const tessaly::RgbColor c = state_->CurrentColor;
  QPalette pal = swatch_->palette();
  pal.setColor(QPalette::Window, QColor(tessaly::RedOf(c) & 255, tessaly::GreenOf(c) & 255, tessaly::BlueOf(c) & 255));
  swatch_->setPalette(pal);
  picture2_->syncSize();
  if (textPanel_)
    textPanel_->syncPreview();
  zoomFactor_->setText(QString::number(state_->ZoomFactor * 100, 'g', 8) + QLatin1Char('%'));
  setWindowTitle(q(tessaly::Window_Title(*state_)));
  armed_->setText(q(tessaly::Armed_Status_Text(*state_)));
  modelPanel_->follow();
}

template <typename Control> QWidget *MainWindow::control(Control which) const {
  const QString name = designerName(which);
  if (name == QLatin1String("Picture7"))
    return canvas_;
  QWidget *w = findChild<QWidget *>(name);
  // A control the window does not have yet: said once per name, so a missing widget is noticed.
  if (!w && !warnedMissing_.contains(name)) {
    warnedMissing_.insert(name);
    qWarning("Tessaly: the window has no control %s", qPrintable(name));
  }
  return w;
}

// --- tessaly::Host ----------------------------------------------------------------------------

void MainWindow::MessageBox(const std::string &text) {
  const NormalPointer pointer(busy_ > 0);
  QMessageBox box(QMessageBox::NoIcon, kBoxTitle, q(text), QMessageBox::Ok, this);
  box.exec();
}

bool MainWindow::AskYesNo(const std::string &text) {
  const NormalPointer pointer(busy_ > 0);
  QMessageBox box(QMessageBox::Question, kBoxTitle, q(text), QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

tessaly::Choice MainWindow::AskYesNoCancel(const std::string &text) {
  const NormalPointer pointer(busy_ > 0);
  QMessageBox box(QMessageBox::Question, kBoxTitle, q(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  this);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
  case QMessageBox::Yes:
    return tessaly::Choice::Yes;
  case QMessageBox::No:
    return tessaly::Choice::No;
  default:
    return tessaly::Choice::Cancel;
  }
}

std::optional<std::string> MainWindow::fileDialog(const tessaly::FileDialogRequest &request, bool save) {
  const NormalPointer pointer(busy_ > 0);
  QFileDialog dialog(this, q(request.Title));
  dialog.setObjectName(QStringLiteral("CommonDialog1"));
  // Qt's own dialog everywhere: same look, same behaviour, and it honours the title and preset.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.FileKind.empty())
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(q(request.FileKind), q(request.Pattern)));
  // The dialog never asks about replacing a file: the command decides which file a name stands for
  // (skin -> skin.PCX, or an existing skin.pcx) and asks about that one.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // An open dialog starts in the folder of the current skin, where its model and palettes most
  // likely are.
  if (!save && !state_->SkinFileName.empty()) {
    const QFileInfo skin(q(state_->SkinFileName));
    if (skin.absoluteDir().exists())
      dialog.setDirectory(skin.absolutePath());
  }
  if (!request.FileName.empty())
    dialog.selectFile(q(request.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

std::optional<std::string> MainWindow::ChooseArchiveMember(const std::string &archive,
                                                           const std::vector<tessaly::ArchiveListing> &members) {
  const NormalPointer pointer(busy_ > 0);
  ArchiveMemberDialog dialog(archive, members, this);
  dialog.exec();
  return dialog.chosen();
}

std::optional<std::string> MainWindow::OpenFileDialog(const tessaly::FileDialogRequest &request) {
  return fileDialog(request, false);
}

std::optional<std::string> MainWindow::SaveFileDialog(const tessaly::FileDialogRequest &request) {
  return fileDialog(request, true);
}

std::optional<tessaly::RgbColor> MainWindow::ColorDialog(tessaly::RgbColor initial) {
  const NormalPointer pointer(busy_ > 0);
  const QColor start(tessaly::RedOf(initial) & 255, tessaly::GreenOf(initial) & 255, tessaly::BlueOf(initial) & 255);
  const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Color"));
  if (!chosen.isValid())
    return std::nullopt;
  return tessaly::MakeRgb(chosen.red(), chosen.green(), chosen.blue());
}

std::optional<tessaly::FontChoice> MainWindow::FontDialog(const tessaly::FontChoice &initial) {
  const NormalPointer pointer(busy_ > 0);
  QFont start(q(initial.Name));
  start.setPointSizeF(initial.Size);
  start.setBold(initial.Bold);
  start.setItalic(initial.Italic);
  start.setUnderline(initial.Underline);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start, this);
  if (!ok)
    return std::nullopt;
  tessaly::FontChoice choice;
  choice.Name = f.family().toStdString();
  choice.Size = f.pointSizeF();
  choice.Bold = f.bold();
  choice.Italic = f.italic();
  choice.Underline = f.underline();
  return choice;
}

void MainWindow::SetStatusText(const std::string &text) {
  status_->setText(q(text));
  status_->repaint();
}

void MainWindow::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busy_;
  } else if (busy_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_;
  }
}

void MainWindow::ProcessEvents() { QCoreApplication::processEvents(); }

void MainWindow::SetPanelVisible(tessaly::Panel name, bool visible) {
  if (name == tessaly::Panel::Canvas) {
    canvas_->layoutFromCanvas();
    return;
  }
  if (QWidget *w = control(name)) {
    if (visible && name == tessaly::Panel::MaskIndicator) {
      // The indicator shows below the palette display, while the right button is held on it.
      maskIndicator_->adjustSize();
      maskIndicator_->move(palettePanel_->geometry().bottomLeft() + QPoint(0, 2));
    } else if (visible && name == tessaly::Panel::MaskProgress) {
      maskProgress_->adjustSize();
      maskProgress_->move((desk_->width() - maskProgress_->width()) / 2,
                          (desk_->height() - maskProgress_->height()) / 2);
    }
    w->setVisible(visible);
    if (visible && w == modelPanel_ && !modelPanelShown_ && !userPlaced_.contains(w))
      placeModelPanel();
    if (visible) {
      w->raise();
      if (w->parentWidget() == desk_ && w != maskIndicator_ && w != maskProgress_)
        keepPanelClear(w);
    }
  }
}

QWidget *MainWindow::deskPanel(tessaly::Panel name) const {
  QWidget *w = control(name);
  return w && w->parentWidget() == desk_ && w != canvas_ ? w : nullptr;
}

void MainWindow::SetPanelGeometry(tessaly::Panel name, double left, double top, double width, double height) {
  QWidget *panel = deskPanel(name);
  if (!panel)
    return; // title strips, buttons and surfaces follow their panel's own layout
  // Never smaller than what the panel needs to show its strip and contents unclipped; the
  // surfaces may just have changed size.
  picture1_->syncSize();
  picture2_->syncSize();
  actualScroll_->updateGeometry(); // its size hint is picture1's size
  if (panel->layout())
    panel->layout()->activate();
  const QSize need = panel->sizeHint();
  int w = std::max(need.width(), toPixels(width));
  int h = std::max(need.height(), toPixels(height));
  const int x = toPixels(left), y = toPixels(top);
  // A panel sized from a skin never grows past the window (its contents scroll instead).
  if (panel == maskPanel_) {
    w = std::min(w, desk_->width());
    h = std::min(h, desk_->height());
  }
  if (panel == actualPanel_) {
    // A skin larger than the room shows in the panel with scroll bars: the panel stays inside the
    // client area and within its share of it.
    const QSize room = desk_->size();
    w = std::min(
        w, std::max(kActualPixelsSmallest.width(), std::min(room.width() - x, room.width() / kActualPixelsShare)));
    h = std::min(
        h, std::max(kActualPixelsSmallest.height(), std::min(room.height() - y, room.height() / kActualPixelsShare)));
  }
  panel->setGeometry(x, y, w, h);
  userPlaced_.remove(panel); // placed by the program again
  // A skin was opened or made: the canvas has its new size, and the panels make room for it.
  keepPanelsClear();
}

void MainWindow::MovePanel(tessaly::Panel name, double left, double top) {
  if (QWidget *panel = deskPanel(name)) {
    panel->move(toPixels(left), toPixels(top));
    if (panel != maskIndicator_ && panel != maskProgress_)
      keepPanelClear(panel);
  }
}

void MainWindow::keepPanelClear(QWidget *panel) {
  if (!panel->isVisibleTo(desk_) || desk_->width() <= 0 || desk_->height() <= 0)
    return;
  QRect zone;
  if (!dropping_ && !userPlaced_.contains(panel))
    zone = CanvasCentreZone(QSize(state_->Picture7.Width(), state_->Picture7.Height()), desk_->rect());
  const QRect placed = PlacePanel(panel->geometry(), panel->minimumSizeHint(), desk_->rect(), zone);
  if (placed == panel->geometry())
    return;
  panel->setGeometry(placed);
  if (const std::optional<tessaly::Panel> name = tessaly::PanelNamed(panel->objectName().toStdString())) {
    tessaly::PanelLayout &layout = state_->Layout(*name);
    layout.Left = placed.x() * kTwips;
    layout.Top = placed.y() * kTwips;
    layout.Width = placed.width() * kTwips;
    layout.Height = placed.height() * kTwips;
  }
}

void MainWindow::keepPanelsClear() {
  for (QWidget *panel : {static_cast<QWidget *>(palettePanel_), static_cast<QWidget *>(toolPalette_),
                         static_cast<QWidget *>(actualPanel_), static_cast<QWidget *>(textPanel_),
                         static_cast<QWidget *>(brushOptions_), static_cast<QWidget *>(filterBar_),
                         static_cast<QWidget *>(tintPanel_), static_cast<QWidget *>(maskPanel_)})
    keepPanelClear(panel);
}

void MainWindow::SetMenuChecked(tessaly::MenuMark mark, bool checked) {
  menus_->setChecked(designerName(mark), checked);
}

void MainWindow::SetControlText(tessaly::Field name, const std::string &text) {
  if (name == tessaly::Field::ToolCaption) {
    toolCaption_->setText(q(text));
    return;
  }
  if (name == tessaly::Field::MaskProgressText) {
    maskProgress_->setCaption(q(text));
    return;
  }
  if (auto *field = qobject_cast<QLineEdit *>(control(name)))
    field->setText(q(text));
  else if (auto *label = qobject_cast<QLabel *>(control(name)))
    label->setText(q(text));
}

tessaly::TwipsSize MainWindow::WindowSize() const {
  return tessaly::TwipsSize{desk_->width() * kTwips, desk_->height() * kTwips};
}

void MainWindow::RequestRepaint() {
  canvas_->layoutFromCanvas();
  picture1_->syncSize();
  picture2_->update();
  // Panels float above the canvas and keep their order among themselves.
  canvas_->lower();
}

void MainWindow::ShowPopupMenu() { menus_->popup()->popup(QCursor::pos()); }

void MainWindow::Beep() { QApplication::beep(); }

void MainWindow::SetControlColor(tessaly::Picture picture, tessaly::RgbColor c) {
  const QColor colour(tessaly::RedOf(c) & 255, tessaly::GreenOf(c) & 255, tessaly::BlueOf(c) & 255);
  QWidget *w = picture == tessaly::Picture::Window ? desk_ : control(picture);
  if (!w)
    return;
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
  w->update();
}

void MainWindow::RefreshControl(tessaly::Picture picture) {
  if (picture == tessaly::Picture::TintPreview) {
    for (const tessaly::TintStep &step : tessaly::kTintSteps)
      if (step.TintValue == state_->TintValue)
        tintPanel_->showPreview(QString::fromLatin1(step.Preview.data(), static_cast<qsizetype>(step.Preview.size())));
    return;
  }
  if (picture == tessaly::Picture::Canvas) {
    canvas_->layoutFromCanvas();
    canvas_->repaint();
    return;
  }
  // Drawn at once, without running other events: the editor may be in the middle of a command.
  if (auto *view = qobject_cast<SurfaceView *>(control(picture)))
    view->syncSize();
  if (QWidget *w = control(picture))
    w->repaint();
}

void MainWindow::SetProgress(int value, int minimum, int maximum) {
  QProgressBar *bar = maskProgress_->bar();
  bar->setRange(minimum, std::max(minimum, maximum));
  bar->setValue(std::clamp(value, minimum, std::max(minimum, maximum)));
  bar->repaint();
}

void MainWindow::SetToolbarButtonPressed(int position, bool pressed) {
  if (QAction *a = toolbar_->button(position))
    a->setChecked(pressed);
}

void MainWindow::EndProgram() {
  ending_ = true;
  close();
}

void MainWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // The canvas is first placed in the middle of the client area.
    run([&] { tessaly::frmCenter(*state_, *this); });
  }
}

void MainWindow::closeEvent(QCloseEvent *event) {
  if (ending_) {
    event->accept();
    return;
  }
  bool mayClose = false;
  run([&] { mayClose = tessaly::Form_QueryUnload(*state_, *this); });
  if (mayClose) {
    ending_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::wheelOverClientArea(QWheelEvent *event, QPointF at) {
  const QPoint delta = event->angleDelta();
  constexpr double kStep = 120; // one notch of a mouse wheel
  if (event->modifiers() & Qt::ControlModifier) {
    // Zoom: one zoom step per notch; a touchpad's small deltas add up to one.
    zoomWheel_ += delta.y() != 0 ? delta.y() : delta.x();
    while (std::abs(zoomWheel_) >= kStep) {
      const bool in = zoomWheel_ > 0;
      zoomWheel_ -= in ? kStep : -kStep;
      // The pointer in canvas units, where the canvas is now (as a press there would give them).
      const QPointF c = at - QPointF(canvas_->canvasOrigin());
      const double x = c.x(), y = c.y();
      bool zoomed = false;
      run([&] { zoomed = tessaly::Zoom_At_Pointer(*state_, *this, in, x, y); });
      if (!zoomed) {
        zoomWheel_ = 0;
        break;
      }
    }
  } else {
    // Shift turns the wheel's vertical steps into horizontal ones.
    const bool sideways = event->modifiers() & Qt::ShiftModifier;
    const double across = (delta.x() + (sideways ? delta.y() : 0)) / kStep;
    const double down = (sideways ? 0 : delta.y()) / kStep;
    if (across != 0 || down != 0)
      run([&] { tessaly::Wheel_Pan(*state_, *this, across, down); });
  }
  event->accept();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  // In the colour fields, Ctrl+A and the other Ctrl keys are the menus' shortcuts, not the line
  // edit's own (select all, undo ...): the field declines them.
  if (event->type() == QEvent::ShortcutOverride &&
      (watched == text_[1] || watched == text_[2] || watched == text_[3]) &&
      (static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return true;
  }
  if (watched == canvas_ && event->type() == QEvent::Wheel) {
    auto *wheel = static_cast<QWheelEvent *>(event);
    wheelOverClientArea(wheel, canvas_->mapTo(desk_, wheel->position()));
    return true;
  }
  if (watched == desk_) {
    if (event->type() == QEvent::Wheel) {
      auto *wheel = static_cast<QWheelEvent *>(event);
      wheelOverClientArea(wheel, wheel->position());
      return true;
    }
    if (event->type() == QEvent::Resize) {
      run([&] { tessaly::Form_Resize(*state_, *this); });
      keepPanelsClear();
    } else if (event->type() == QEvent::FocusIn && userGaveFocus(static_cast<QFocusEvent *>(event)->reason())) {
      // A click gives the focus while its press is still being delivered; the command pumps the
      // window's events, and run there it would take the release before the press has reached the
      // clicked button, which then never sees a click. So it runs once the press is delivered.
      QTimer::singleShot(0, this, [this] { run([&] { tessaly::Form_GotFocus(*state_, *this); }); });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- The text tool's panel and the print form --------------------------------------------------

void MainWindow::buildTextPanel() {
  textRenderer_ = std::make_unique<QtTextRenderer>();
  state_->Text = textRenderer_.get();
  printForm_ = std::make_unique<::PrintForm>(this);
  textPanel_ = new TextPanel(&state_->Picture25, desk_);
  wirePanelDrag(textPanel_);
  // Its buttons are bound with every other panel's, by their command rows (wireButtons).
  connect(textPanel_, &TextPanel::entered, this, [this](const QString &text) {
    const std::string utf8 = text.toStdString();
    run([&] { tessaly::Text7_KeyPress(*state_, *this, tessaly::kEnterKey, utf8); });
  });
}

std::optional<std::string> MainWindow::PrintForm(const tessaly::PrintFormContent &form) {
  return printForm_->print(form);
}

void MainWindow::ShowPrintPreview(const tessaly::PrintFormContent &form) { printForm_->preview(form); }

void MainWindow::ShowPrinterSetup() {
  const NormalPointer pointer(busy_ > 0);
  printForm_->setup();
}

tessaly::CalendarDate MainWindow::Today() const {
  const QDate d = today_.isValid() ? today_ : QDate::currentDate();
  return tessaly::CalendarDate{d.year(), d.month(), d.day()};
}

// --- The 3D model view ---------------------------------------------------------------------------

// The first time it shows, the panel opens in the left column below Actual Pixels (when that is
// open), where no panel open from the start lies; keepPanelClear then fits it into the client area
// and off the canvas's middle.
void MainWindow::placeModelPanel() {
  modelPanelShown_ = true;
  const int x = 8, y = actualPanel_->isVisibleTo(desk_) ? actualPanel_->geometry().bottom() + 8 : 8;
  modelPanel_->move(x, y);
  // Above the filter bar at the bottom left, when it is open and the panel can be that short.
  if (filterBar_->isVisibleTo(desk_)) {
    const int room = filterBar_->y() - 8 - y;
    if (room >= modelPanel_->minimumSizeHint().height() && room < modelPanel_->height())
      modelPanel_->resize(modelPanel_->width(), room);
  }
  tessaly::PanelLayout &layout = state_->Layout(tessaly::Panel::ModelPanel);
  layout.Left = x * kTwips;
  layout.Top = y * kTwips;
  layout.Width = modelPanel_->width() * kTwips;
  layout.Height = modelPanel_->height() * kTwips;
}

void MainWindow::buildModelPanel() {
  modelPanel_ = new ModelPanel(*state_, *state_, *state_, desk_);
  wirePanelDrag(modelPanel_);
  auto show = [this](bool visible) {
    run([&] { tessaly::SetPanelVisible(*state_, *this, tessaly::Panel::ModelPanel, visible); });
    menus_->setChecked(QStringLiteral("ModelView3D"), visible);
  };
  menus_->bind(QStringLiteral("ModelView3D"), [this, show] { show(!modelPanel_->isVisible()); });
  connect(modelPanel_->closeButton(), &QToolButton::clicked, this, [show] { show(false); });
  auto open = [this, show] {
    show(true);
    const std::optional<std::string> file =
        OpenFileDialog({"Open Model", "*.md2", "Quake 2 Model Files", "*.md2 *.MD2"});
    if (file)
      modelPanel_->loadModel(QString::fromStdString(*file));
  };
  menus_->bind(QStringLiteral("OpenModel"), open);
  connect(modelPanel_, &ModelPanel::openModelRequested, this, open);
}
