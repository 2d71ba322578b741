#include "ui/qt_text_renderer.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "document/edit_surface.h"

namespace {

// 96 dots per inch, as the surfaces' 15 twips per pixel say.
constexpr int kDotsPerMeter = 3780;

} // namespace

QFont QtTextRenderer::fontOf(const tessaly::FontChoice &font) {
  QFont f(QString::fromStdString(font.Name));
  f.setPointSizeF(font.Size);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void QtTextRenderer::Render(tessaly::EditSurface &target, int x, int y, std::string_view text,
                            const tessaly::FontChoice &font, tessaly::RgbColor colour) {
  if (target.Width() <= 0 || target.Height() <= 0 || x >= target.Width() || y >= target.Height())
    return;
  // The surface's words are R, G, B, 0xFF in memory: the painter draws into them directly and
  // keeps the fourth byte.
  QImage image(reinterpret_cast<uchar *>(target.Bits()), target.Width(), target.Height(),
               static_cast<qsizetype>(target.StrideBytes()), QImage::Format_RGBX8888);
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(fontOf(font));
  painter.setPen(QColor(tessaly::RedOf(colour), tessaly::GreenOf(colour), tessaly::BlueOf(colour)));
  // The text's cell, not its baseline, has its top-left corner at (x, y).
  const QRect cell(x, y, target.Width() - x, target.Height() - y);
  painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
