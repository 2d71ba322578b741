// The model commands (File > New Skin, View > Wire Frame and the wireframe's options) over the
// model reader of formats/md2.h: a new skin made from a model's triangle outlines, and the overlay that lays
// the outlines over the current skin on the canvas (load, hide, show, recolour, unload), plus the
// model's attributes.
#pragma once

#include <string>

namespace tessaly {

class EditorState;
class Host;

inline constexpr const char* kNewSkinAdvice =
    "Tessaly Recommends that you now save this wireframe as a PCX file for optimal performance. "
    "Painting on the MD2 wireframe can be extremely slow.";

// What "&Wire Frame" says when the model it was given cannot be read.
inline constexpr const char* kModelUnreadableMessage = "The model could not be read. Check the filename and/or format.";

// Reads the model at path into the state: WireST and WireTris get kWireArraySize elements, all 0,
// WireLoaded := true, then MdlSkinWidth ... MdlOfsTris and the records as formats/md2.h reads them.
// False when the file cannot be opened or any step fails (the arrays then hold what was read).
bool Read_Model(EditorState& state, const std::string& path);

// Draws the overlay on the canvas: for every triangle the lines A-B, B-C, C-A between its texture
// coordinates times ZoomFactor, in WireColor, over what the canvas shows. Draws nothing while no
// model is loaded, and skips a triangle whose indices lie outside WireST (a skin load has emptied
// the arrays, or the model is damaged).
void Draw_Frame(EditorState& state, Host& host);

// Reads the model named by DialogFileName and draws the overlay. False when the model cannot be
// read (nothing drawn then).
bool Import_Frame(EditorState& state, Host& host);

// Reads the model named by DialogFileName and draws its outlines in white on picture1, made
// MdlSkinWidth x MdlSkinHeight pixels and black first. False when the model cannot be read or its
// skin size cannot be held.
bool Get_Frame(EditorState& state, Host& host);

// Makes the drawing on picture1 the document: SkinWidth x SkinHeight := ViewScaleWidth x
// ViewScaleHeight (no extra rows), XMax, YMax and the bytes per line (SkinWidth, the length of the
// rows a save writes) written into PcxHeader, index 0 for black pixels
// and 15 for every other, then the advice to save as PCX.
void Get_NewSkin(EditorState& state, Host& host);

// File menu "&New Skin": the open dialog "New Skin From Base MD2 Wireframe." ("*.MD2", kind
// "Quake 2 Model Files"), then a new skin of the model's outlines. Leaving the dialog changes
// nothing; a failure shows the load's fixed message and leaves no model loaded.
void NewSkin_Click(EditorState& state, Host& host);

// View menu "&Wire Frame" (Ctrl+W) and the pop-up item "Wireframe": loads the overlay (dialog
// "Import Base MD2 Wireframe."), or hides it, or shows it again. A model that cannot be read leaves
// no overlay loaded and says so (kModelUnreadableMessage).
void wF_Click(EditorState& state, Host& host);

// Options menu "&Wire Frame Color": the colour dialog, then the overlay drawn in the new colour.
void wFc_Click(EditorState& state, Host& host);

// View menu "&Unload Current Wireframe".
void UCW_Click(EditorState& state, Host& host);

// Options menu "&Model Attributes": the model's file name and triangle count, then "Refresh Image".
void ma_Click(EditorState& state, Host& host);

}  // namespace tessaly
