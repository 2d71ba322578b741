// Filters menu "&Lighten Image": the whole skin lightened.
#pragma once

namespace tessaly {

class EditorState;
class Host;

void Lightt_Click(EditorState& state, Host& host);

}  // namespace tessaly
