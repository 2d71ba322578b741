// The tool part of the editor state: the current tool and the dispatch table of every tool.
#pragma once

#include "document/tools.h"

namespace tessaly {

struct ToolSelection {
  ToolMode CurrentTool = ToolMode::None;
  ToolRegistry Tools;  // the canvas dispatch table, filled once by SetUpEditor
};

}  // namespace tessaly
