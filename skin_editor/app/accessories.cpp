/*
 * Builds the skin's attribute and print texts from the editor state and hands them to the host,
 * which shows or prints them; the command table at the top ties each command name to its handler.
 */
#include "app/accessories.h"

#include <array>
#include <cstdio>

#include "canvas/view.h"
#include "document/editor_state.h"

namespace tessaly {

namespace {

constexpr std::array kAccessoryCommands = {
    CommandRow{"ia", ia_Click},     CommandRow{"p", p_Click},         CommandRow{"pP", pP_Click},
    CommandRow{"psss", psss_Click}, CommandRow{"About", About_Click}, CommandRow{"H", H_Click},
};

}  // namespace

// The table has static storage, so a list that merely refers to it stays valid after the return.
CommandList AccessoryCommands() { return kAccessoryCommands; }

// Zero counts as not negative: 64 gives " 64", 0 gives " 0" and -5 gives "-5".
std::string NumberText(long long value) { return (value >= 0 ? " " : "") + std::to_string(value); }

std::string FooterDate(const CalendarDate& date) {
  char text[32];
  // Month and day are padded to two digits and the year to four, so 7 March 2024 gives
  // "03-07-2024".
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.Month, date.Day, date.Year);
  return text;
}

std::string Image_Attributes_Text(const EditorState& state) {
  return "Image Attributes: \n" + state.SkinFileName + "\n\nSkin Width: " + NumberText(state.SkinWidth) +
         "\nSkin Height: " + NumberText(state.SkinHeight);
}

PrintFormContent Print_Form_Fill(EditorState& state, Host& host) {
  PrintFormContent form;
  form.FooterLine = state.SkinFileName + " " + kPrintedBy + " on " + FooterDate(host.Today());
  form.DimensionsLine =
      "Skin Dimensions = Width: " + NumberText(state.SkinWidth) + " Height: " + NumberText(state.SkinHeight);
  // The form borrows the picture by pointer, so `state` must outlive it.
  form.Skin = &state.picture1;
  return form;
}

void ia_Click(EditorState& state, Host& host) {
  host.MessageBox(Image_Attributes_Text(state));
  ri_Click(state, host);
}

void p_Click(EditorState& state, Host& host) {
  // An empty result means success and shows nothing.
  if (const std::optional<std::string> failure = host.PrintForm(Print_Form_Fill(state, host)))
    host.MessageBox(kNotPrintedMessage + *failure);
}

void pP_Click(EditorState& state, Host& host) { host.ShowPrintPreview(Print_Form_Fill(state, host)); }

void psss_Click(EditorState&, Host& host) { host.ShowPrinterSetup(); }

void About_Click(EditorState&, Host& host) { host.MessageBox(kAboutMessage); }

void H_Click(EditorState&, Host& host) { host.MessageBox(kHelpMessage); }

}  // namespace tessaly
