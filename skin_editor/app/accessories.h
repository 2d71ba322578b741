// The accessory commands around the skin: "&Image Attributes", the print form with "&Print",
// "&Print Preview" and "&Print Setup", and the "&About" and "&Help" boxes. They read the skin
// document and change nothing in it.
#pragma once

#include <string>

#include "document/command_row.h"
#include "document/host.h"

namespace tessaly {

class EditorState;

inline constexpr const char* kPrintedBy = "Printed By Tessaly";
inline constexpr const char* kHelpMessage =
    "Not Yet. Feel free to write some helpful documentation and send it to me. Entries must be in MS Word "
    "format. You will get FULL credit for any portion I use.";
inline constexpr const char* kAboutMessage =
    "Tessaly - 256 Color Pixel Editor\nVersion Beta, build 034\nMade by the Tessaly developers.";
// Said before the reason when the print form did not reach the printer.
inline constexpr const char* kNotPrintedMessage = "The skin was not printed. ";

// A number as the editor's texts write it: decimal, with one leading space when not negative.
std::string NumberText(long long value);
// The date as the footer line writes it: mm-dd-yyyy.
std::string FooterDate(const CalendarDate& date);

// The attributes message: name, width and height of the skin, one item a line.
std::string Image_Attributes_Text(const EditorState& state);

// Fills the print form: the footer line (file name, "Printed By Tessaly", " on ", today), the
// dimensions line and the skin at actual size. Built from constants each time, so that a second
// fill reads as the first.
PrintFormContent Print_Form_Fill(EditorState& state, Host& host);

// "&Image Attributes": the attributes message, then "&Refresh Image".
void ia_Click(EditorState& state, Host& host);
// "&Print" (and the toolbar's "Print"): the print form on one page of the chosen printer; a
// message with the reason when it could not be printed.
void p_Click(EditorState& state, Host& host);
// "&Print Preview": the print form on screen.
void pP_Click(EditorState& state, Host& host);
// "&Print Setup": the printer set-up dialog; a cancel or failure is silent.
void psss_Click(EditorState& state, Host& host);
void About_Click(EditorState& state, Host& host);
void H_Click(EditorState& state, Host& host);

CommandList AccessoryCommands();

}  // namespace tessaly
