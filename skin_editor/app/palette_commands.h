// Loading palettes into SkinPalette and the palette display: the raw RGB loader (the default
// palette, colour tables and a skin's own palette), the text palette loader, and the two import
// commands of the File menu.
#pragma once

namespace tessaly {

class EditorState;
class Host;

// Loads PaletteFile as raw RGB triples, from its first byte or, when PaletteFromSkin is the Yes
// answer, from its last 768 bytes (PaletteFromSkin is then emptied). Each colour's square is drawn
// first; entries from 0 upwards are stored (at most 0..257), entries not reached keep their
// colours. A file that cannot be read changes nothing; nothing is reported.
void Get_Pal(EditorState& state, Host& host);

// Loads PaletteFile as a text palette (three header lines, then one "R G B" line per colour) the
// same way.
void Get_PSPal(EditorState& state, Host& host);

// "&ACT Color Table (Adobe)": the open dialog "Load ACT Color Table Palette" ("*.ACT", kind
// "Color Tables"), then Get_Pal on the chosen file. Leaving the dialog changes nothing.
void ACT_Click(EditorState& state, Host& host);

// "&PAL palette (Paint Shop Pro )": the open dialog ".PAL 256 Color Palette" ("*.PAL", kind
// "Color Palette's"), then Get_PSPal on the chosen file.
void PAL2_Click(EditorState& state, Host& host);

}  // namespace tessaly
