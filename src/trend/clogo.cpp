/*
 * Fills a picture with strips of a colour gradient and writes a caption over them. Draw picks the
 * horizontal or vertical painter by the direction; both take the pixel size from bandSize, fill
 * the strips, let paintCaption write the text and then call Refresh. Colours are resolved to RGB
 * when they are set, so a painting uses the stored RGB values and never asks the palette. A
 * failure is thrown as PaintFailure and caught in the same painter, so it does not reach the
 * caller of Draw.
 */
#include "trend/clogo.h"

#include "link/runerror.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// Raised inside a painting; the painting stops and reports it.
struct PaintFailure {
    Util::RunError error;
};

const Util::RunError kNoPicture{91, QStringLiteral("Object variable or With block variable not set")};
const Util::RunError kFaceNameTooLong{9, QStringLiteral("Subscript out of range")};
// Characters of a face name that the font description holds (the last place is the end mark).
constexpr int kFaceNameCapacity = 31;

// Red sits at shift 0, green at 8 and blue at 16, the order in which TranslateColor packs them.
int channel(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

// MulDiv: a x b / c rounded to the nearest whole number, halves away from zero.
int mulDiv(int a, int b, int c) {
    // A zero divisor answers -1 instead of dividing. Otherwise 10 x 96 / 72 = 13.33 gives 13.
    if (c == 0) return -1;
    return int(std::lround(double(a) * double(b) / double(c)));
}

// An inch has 1440 twips: 96 dpi gives 15 twips per pixel, 120 dpi gives 12. Without a GUI
// application or a screen the 96 stands.
int16_t screenTwipsPerPixel(bool across) {
    double dpi = 96;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = app->primaryScreen())
            dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    }
    if (dpi <= 0) dpi = 96;
    return int16_t(std::nearbyint(1440.0 / dpi));
}

} // namespace

cLogo::cLogo() {
    // Black to the button face, resolved now.
    m_startColor = 0;
    // Black carries no system colour bit and needs no translation. The button face is read from
    // the palette here, so a later palette change does not reach m_endRgb by itself.
    m_startRgb = 0;
    m_endColor = SystemButtonFace;
    m_endRgb = TranslateColor(SystemButtonFace);
}

uint32_t cLogo::TranslateColor(uint32_t color) {
    if ((color & 0x80000000u) == 0) return color & 0x00FFFFFFu;
    QPalette::ColorRole role = QPalette::Window;
    // The low byte is the system colour's index: 0x8000000F gives 15, the button face.
    switch (color & 0xFFu) {
    case 5: // window background
        role = QPalette::Base;
        break;
    case 8: // window text
        role = QPalette::Text;
        break;
    case 13: // selection
        role = QPalette::Highlight;
        break;
    case 14: // selected text
        role = QPalette::HighlightedText;
        break;
    case 15: // button face
        role = QPalette::Button;
        break;
    case 18: // button text
        role = QPalette::ButtonText;
        break;
    default:
        role = QPalette::Window;
        break;
    }
    // Without a window system the colours of its default scheme stand in.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return role == QPalette::Button ? 0xF0F0F0u : 0xFFFFFFu;
    const QColor c = QGuiApplication::palette().color(role);
    // Red goes into the low byte, the reverse of Qt's own QRgb order, so QColor::rgb() could not
    // be returned here.
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

void cLogo::SetStartColor(uint32_t color) {
    // The unresolved values are compared, so passing the same system colour again neither reads
    // the palette anew nor repaints.
    if (color == m_startColor) return;
    m_startColor = color;
    m_startRgb = TranslateColor(color);
    // Without this test, setting a colour before the picture is handed in would make Draw report
    // error 91.
    if (m_picture) Draw();
}

void cLogo::SetEndColor(uint32_t color) {
    if (color == m_endColor) return;
    m_endColor = color;
    m_endRgb = TranslateColor(color);
    if (m_picture) Draw();
}

void cLogo::SetFormScaleMode(int16_t scaleMode) {
    m_scaleMode = scaleMode;
    if (scaleMode == 1) {
        m_twipsPerPixelX = screenTwipsPerPixel(true);
        m_twipsPerPixelY = screenTwipsPerPixel(false);
    } else {
        m_twipsPerPixelX = 1;
        m_twipsPerPixelY = 1;
    }
}

void cLogo::Draw() {
    if (m_direction == DirHorizontal)
        DrawHor();
    else if (m_direction == DirVertical)
        DrawVert();
}

uint32_t cLogo::GradientColor(uint32_t startRgb, uint32_t endRgb, int q, int l) {
    // A band without length has no gradient; this also keeps the division below from a zero
    // divisor.
    if (l <= 0) return startRgb;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const int s = channel(startRgb, shift), e = channel(endRgb, shift);
        // From 0 to 240 over a length of 200, distance 50 gives 0 + 50 x 240 / 200 = 60. The clamp
        // below matters only for a q outside 0..l.
        const double v = std::nearbyint(s + double(q) * (e - s) / double(l));
        out |= uint32_t(std::clamp(int(v), 0, 255)) << shift;
    }
    return out;
}

QFont cLogo::CaptionFont(const QFont& pictureFont, int dpi) {
    double points = pictureFont.pointSizeF();
    // A font set up by pixel size reports no point size; its pixels are turned into points at 96
    // dpi, so 16 pixels count as 12 points.
    if (points <= 0 && pictureFont.pixelSize() > 0) points = pictureFont.pixelSize() * 72.0 / 96.0;
    const int size = int(std::nearbyint(points));
    QFont font(pictureFont.family());
    // 12 points at 96 dpi give 16 pixels. The lower bound of 1 is needed because Qt does not
    // accept a pixel size of 0.
    font.setPixelSize(std::max(1, std::abs(mulDiv(size, dpi, 72))));
    font.setWeight(pictureFont.bold() ? QFont::Bold : QFont::Normal);
    font.setItalic(pictureFont.italic());
    font.setUnderline(pictureFont.underline());
    font.setStrikeOut(pictureFont.strikeOut());
    return font;
}

// Needs a picture, which both painters check first. In scale mode 1 at 96 dpi a width of 300
// pixels becomes 4500 twips and, divided by 15, 300 again.
bool cLogo::bandSize(int& w, int& h) const {
    // The picture's size in its window's units, then in pixels.
    const int unitsX = m_scaleMode == 1 ? screenTwipsPerPixel(true) : 1;
    const int unitsY = m_scaleMode == 1 ? screenTwipsPerPixel(false) : 1;
    w = (m_picture->PixelWidth() * unitsX) / std::max<int>(m_twipsPerPixelX, 1);
    h = (m_picture->PixelHeight() * unitsY) / std::max<int>(m_twipsPerPixelY, 1);
    return true;
}

void cLogo::paintCaption(int h, int escapement) {
    const QFont& pictureFont = m_picture->Font();
    // Tested before the empty caption, so a long family name is reported even when there is no
    // text to write. The gradient is already painted by then, and the throw skips the painter's
    // Refresh.
    if (pictureFont.family().toLatin1().size() > kFaceNameCapacity) throw PaintFailure{kFaceNameTooLong};
    if (m_caption.isEmpty()) return;
    m_picture->TextOutPixels(0, h - 16, m_caption, CaptionFont(pictureFont, m_picture->LogicalDpiY()),
                             escapement);
}

void cLogo::DrawHor() {
    try {
        if (!m_picture) throw PaintFailure{kNoPicture};
        Trend::CanvasPass pass(m_picture);
        int w = 0, h = 0;
        bandSize(w, h);
        // About 255 strips are enough for 8-bit channels. A width of 1000 gives strips of 3
        // pixels, the last one at x = 999 cut to 1; a width below 255 gives strips of 1 pixel.
        int s = w / 255;
        if (s == 0) s = 1;
        for (int k = 0; k * s < w; ++k) {
            const int x = k * s;
            m_picture->FillPixelRect(QRect(x, 0, std::min(s, w - x), h), GradientColor(m_startRgb, m_endRgb, x, w));
        }
        paintCaption(h, 0);
        m_picture->Refresh();
    } catch (const PaintFailure& failure) {
        Util::ReportSubError(failure.error, QStringLiteral("DrawHor"));
    }
}

void cLogo::DrawVert() {
    try {
        if (!m_picture) throw PaintFailure{kNoPicture};
        Trend::CanvasPass pass(m_picture);
        int w = 0, h = 0;
        bandSize(w, h);
        int s = h / 255;
        if (s == 0) s = 1;
        // One strip more than fits covers the rest of the division: a height of 1000 has 333
        // strips of 3 rows, and the 334th, starting at y = -2, paints the remaining top row.
        const int strips = h / s + 1;
        for (int k = 0; k < strips; ++k) {
            // The first two strips both show the start colour.
            const uint32_t rgb = k == 0 ? m_startRgb : GradientColor(m_startRgb, m_endRgb, (k - 1) * s, h);
            m_picture->FillPixelRect(QRect(0, h - (k + 1) * s, w, s), rgb);
        }
        // The angle is in tenths of a degree, so 900 is the quarter turn.
        paintCaption(h, 900);
        m_picture->Refresh();
    } catch (const PaintFailure& failure) {
        Util::ReportSubError(failure.error, QStringLiteral("DrawVert"));
    }
}
