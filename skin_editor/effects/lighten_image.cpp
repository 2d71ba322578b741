#include "effects/lighten_image.h"

#include <algorithm>
#include <cmath>

#include "canvas/view.h"
#include "document/undo.h"
#include "document/editor_state.h"
#include "effects/effect_frame.h"
#include "effects/kernels/filter_rules.h"

namespace tessaly {

void Lightt_Click(EditorState& state, Host& host) {
  // The image as it was recorded at its load, but never more than the skin really held: after a
  // failed open or a refused new skin the recorded size may not be the skin's.
  const double recorded_width = std::isfinite(state.ViewScaleWidth) ? std::floor(state.ViewScaleWidth) : 0;
  const std::int64_t width =
      std::min<std::int64_t>({static_cast<std::int64_t>(std::clamp(recorded_width, 0.0, double{kMaxSkinSide})),
                              state.SkinWidth, state.picture1.Width()});
  const std::int64_t height =
      std::min<std::int64_t>({state.ViewScaleHeight, state.SkinHeight, state.picture1.Height()});
  // Each pixel depends on its own colour alone, so the image is lightened in place; the outermost
  // rows and columns stay.
  HistoryStep step(state);  // the whole image lightened is one step of the history
  MatchedWriter out(state, SkinRect{1, 1, width - 2, height - 2});
  for (std::int64_t y = 1; y <= height - 2; ++y)
    for (std::int64_t x = 1; x <= width - 2; ++x) {
      const RgbColor c = state.picture1.Pixel(static_cast<int>(x), static_cast<int>(y));
      out.Put(x, y,
              MakeRgb(kernels::LightenOf(c & 255), kernels::LightenOf((c >> 8) & 255),
                      kernels::LightenOf((c >> 16) & 255)));
    }
  Repaint_Canvas(state, host);
}

}  // namespace tessaly
