#pragma once
// Tessaly's main window. It owns the editor state for the whole run, shows its surfaces and
// panels, turns Qt's events into the editor's handlers and serves as the editor's Host.

#include <QDate>
#include <QMainWindow>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "document/editor_state.h"
#include "document/host.h"

class CanvasView;
class BrushOptions;
class FilterBar;
class FloatingPanel;
class MaskIndicator;
class MaskPanel;
class MaskProgress;
class MenuSet;
class ModelPanel;
class PrintForm;
class QtTextRenderer;
class TextPanel;
class TintPanel;
class TitleStrip;
class ToolbarWidget;
class ToolPalette;
class QLabel;
class QLineEdit;
class QScrollArea;
class QWheelEvent;
class SurfaceView;

class MainWindow : public QMainWindow, public tessaly::Host {
  Q_OBJECT
public:
  // programDirectory: where "Quake2.PAL" is looked for (the executable's directory).
  explicit MainWindow(const QString &programDirectory, QWidget *parent = nullptr);
  ~MainWindow() override;

  // Opens a PCX skin as "&PCX File" does, with path standing in for the file dialog's answer.
  void openSkinAtStart(const QString &path);
  // Opens a file named at start or dropped on the window: a picture (PNG, TGA, BMP, JPEG) is
  // imported as "Import Image..." does after its file dialog, anything else opened as a PCX skin.
  void openFile(const QString &path);

  tessaly::EditorState &state() { return *state_; }
  MenuSet &menus() { return *menus_; }
  CanvasView *canvas() const { return canvas_; }
  QWidget *clientArea() const { return desk_; }
  QString statusText() const;

  // --- tessaly::Host ---
  void MessageBox(const std::string &text) override;
  bool AskYesNo(const std::string &text) override;
  tessaly::Choice AskYesNoCancel(const std::string &text) override;
  std::optional<std::string> OpenFileDialog(const tessaly::FileDialogRequest &request) override;
  std::optional<std::string> SaveFileDialog(const tessaly::FileDialogRequest &request) override;
  std::optional<tessaly::RgbColor> ColorDialog(tessaly::RgbColor initial) override;
  std::optional<tessaly::FontChoice> FontDialog(const tessaly::FontChoice &initial) override;
  void SetStatusText(const std::string &text) override;
  void SetBusy(bool busy) override;
  void ProcessEvents() override;
  void SetPanelVisible(tessaly::Panel panel, bool visible) override;
  void SetPanelGeometry(tessaly::Panel panel, double left, double top, double width, double height) override;
  void MovePanel(tessaly::Panel panel, double left, double top) override;
  void SetMenuChecked(tessaly::MenuMark mark, bool checked) override;
  void SetControlText(tessaly::Field field, const std::string &text) override;
  tessaly::TwipsSize WindowSize() const override;
  void RequestRepaint() override;
  void ShowPopupMenu() override;
  void Beep() override;
  void EndProgram() override;
  std::optional<std::string> PrintForm(const tessaly::PrintFormContent &form) override;
  void ShowPrintPreview(const tessaly::PrintFormContent &form) override;
  void ShowPrinterSetup() override;
  tessaly::CalendarDate Today() const override;
  std::optional<std::string> ChooseArchiveMember(const std::string &archive,
                                                 const std::vector<tessaly::ArchiveListing> &members) override;
  tessaly::ImageFileRead ReadImageFile(const std::string &path) override;
  std::optional<std::string> WritePngFile(const std::string &path, const tessaly::PngPicture &picture) override;
  std::optional<tessaly::ImportChoice> ImportImageDialog(const tessaly::ImportPreview &preview) override;

  // The print form and the printer it prints on.
  ::PrintForm &printForm() { return *printForm_; }
  TextPanel *textPanel() const { return textPanel_; }
  // The date the footer line prints; an invalid date (the default) means today.
  void setToday(QDate date) { today_ = date; }
  void SetControlColor(tessaly::Picture picture, tessaly::RgbColor colour) override;
  void RefreshControl(tessaly::Picture picture) override;
  void SetProgress(int value, int minimum, int maximum) override;
  void SetToolbarButtonPressed(int position, bool pressed) override;

  ToolbarWidget *toolbar() const { return toolbar_; }
  ModelPanel *modelPanel() const { return modelPanel_; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildClientArea();
  void buildPalettePanel();
  void buildActualPixelsPanel();
  void buildStatusBar();
  void wireCommands();
  void buildToolPanels();
  void wireButtons();
  void wirePanelDrag(FloatingPanel *panel);
  void wirePanelDrag(QWidget *panel, TitleStrip *grab);
  void dropPanel(QWidget *panel, QPoint global);
  // A panel of the client area (a direct child of it), or nullptr for strips, buttons, surfaces.
  QWidget *deskPanel(tessaly::Panel name) const;
  // Keeps a panel wholly inside the client area and, unless the user put it where it is, clear of
  // the middle of the canvas (PlacePanel); the editor's layout follows.
  void keepPanelClear(QWidget *panel);
  // keepPanelClear for every shown panel (after the client area or the canvas changed).
  void keepPanelsClear();
  // The mouse wheel over the client area or the canvas, at a point of the client area: Ctrl zooms
  // at the pointer, Shift pans sideways, alone it pans up and down.
  void wheelOverClientArea(QWheelEvent *event, QPointF at);
  // Runs an editor command, then brings the window in line with the state.
  template <typename F> void run(F &&command);
  void syncFromState();
  template <typename Control> QWidget *control(Control which) const;
  std::optional<std::string> fileDialog(const tessaly::FileDialogRequest &request, bool save);
  void buildTextPanel();
  void buildModelPanel();
  void placeModelPanel();
  // Every button of panel whose name has a command row runs that command when clicked.

  std::unique_ptr<tessaly::EditorState> state_;
  std::unique_ptr<MenuSet> menus_;
  QWidget *desk_ = nullptr;
  CanvasView *canvas_ = nullptr;
  FloatingPanel *palettePanel_ = nullptr;
  FloatingPanel *actualPanel_ = nullptr;
  SurfaceView *picture1_ = nullptr;
  QScrollArea *actualScroll_ = nullptr; // picture1 in the Actual Pixels panel
  SurfaceView *picture2_ = nullptr;
  QLabel *swatch_ = nullptr;
  QLabel *status_ = nullptr;
  QLabel *toolCaption_ = nullptr; // SSPanel3, inside the tool palette
  ToolPalette *toolPalette_ = nullptr;
  BrushOptions *brushOptions_ = nullptr;
  ToolbarWidget *toolbar_ = nullptr;
  FilterBar *filterBar_ = nullptr;
  TintPanel *tintPanel_ = nullptr;
  MaskPanel *maskPanel_ = nullptr;
  MaskIndicator *maskIndicator_ = nullptr;
  MaskProgress *maskProgress_ = nullptr;
  QLabel *zoomFactor_ = nullptr;
  QLabel *armed_ = nullptr;  // the armed filter and the protected colour
  int zoomWheel_ = 0;       // wheel angle not yet turned into a zoom step
  QLineEdit *text_[6] = {}; // Text1 .. Text5
  int busy_ = 0;
  bool ending_ = false;
  bool shown_ = false;
  bool dropping_ = false;             // a panel move that the user's drop asked for
  QSet<const QWidget *> userPlaced_;  // panels the user dropped where they are
  mutable QSet<QString> warnedMissing_;
  TextPanel *textPanel_ = nullptr;
  ModelPanel *modelPanel_ = nullptr;
  bool modelPanelShown_ = false;  // shown at least once (placeModelPanel has placed it)
  std::unique_ptr<QtTextRenderer> textRenderer_;
  std::unique_ptr<::PrintForm> printForm_;
  QDate today_;
  bool ditherChoice_ = false; // the import dialog's Dither, as the last import left it
};
