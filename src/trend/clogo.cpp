/*
 * Paints a colour gradient on a picture canvas and a caption over it, running left to right or
 * bottom to top. Draw picks DrawHor or DrawVert by direction; both size the band, fill it in
 * strips from GradientColor, let paintCaption add the text and then refresh. Each end colour is
 * held as given and as resolved RGB, and painting reads the resolved one. A PaintFailure thrown on
 * the way is caught in the two drawing methods and reported, so the caller does not see it.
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

// Red sits at shift 0, green at 8 and blue at 16.
int channel(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

// MulDiv: a x b / c rounded to the nearest whole number, halves away from zero.
int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // Example: 10 points at 96 dpi is 10 x 96 / 72 = 13.33, giving 13 pixels. The product is
    // formed in double, so it cannot overflow an int.
    return int(std::lround(double(a) * double(b) / double(c)));
}

int16_t screenTwipsPerPixel(bool across) {
    double dpi = 96;
    // A screen can be asked only when a GUI application exists; otherwise 96 dpi applies. An inch
    // has 1440 twips, so 96 dpi gives 15 twips per pixel and 120 dpi gives 12.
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
    m_startRgb = 0;
    m_endColor = SystemButtonFace;
    m_endRgb = TranslateColor(SystemButtonFace);
}

uint32_t cLogo::TranslateColor(uint32_t color) {
    // A clear top bit means a plain 0x00BBGGRR colour. A set one marks a system colour whose index
    // is in the low byte: 0x8000000F has index 15, the button face.
    if ((color & 0x80000000u) == 0) return color & 0x00FFFFFFu;
    QPalette::ColorRole role = QPalette::Window;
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
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

void cLogo::SetStartColor(uint32_t color) {
    // The colour is compared as given, not as resolved, so repeating a value neither resolves nor
    // repaints. Without a picture the value is only stored, because drawing would report an error.
    if (color == m_startColor) return;
    m_startColor = color;
    m_startRgb = TranslateColor(color);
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

// Any other direction paints nothing.
void cLogo::Draw() {
    if (m_direction == DirHorizontal)
        DrawHor();
    else if (m_direction == DirVertical)
        DrawVert();
}

uint32_t cLogo::GradientColor(uint32_t startRgb, uint32_t endRgb, int q, int l) {
    if (l <= 0) return startRgb;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const int s = channel(startRgb, shift), e = channel(endRgb, shift);
        // Example: a channel going from 0 to 240 over l = 480 is 60 at q = 120. The clamp below
        // keeps a q outside 0 to l from spilling into the neighbouring channel.
        const double v = std::nearbyint(s + double(q) * (e - s) / double(l));
        out |= uint32_t(std::clamp(int(v), 0, 255)) << shift;
    }
    return out;
}

QFont cLogo::CaptionFont(const QFont& pictureFont, int dpi) {
    double points = pictureFont.pointSizeF();
    // Qt reports no point size for a font set in pixels, so one is derived at 96 dpi: 16 pixels
    // count as 12 points, which at 120 dpi become 20 pixels.
    if (points <= 0 && pictureFont.pixelSize() > 0) points = pictureFont.pixelSize() * 72.0 / 96.0;
    const int size = int(std::nearbyint(points));
    QFont font(pictureFont.family());
    // Qt requires a pixel size above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, std::abs(mulDiv(size, dpi, 72))));
    font.setWeight(pictureFont.bold() ? QFont::Bold : QFont::Normal);
    font.setItalic(pictureFont.italic());
    font.setUnderline(pictureFont.underline());
    font.setStrikeOut(pictureFont.strikeOut());
    return font;
}

// Reads m_picture without a check, so callers must have tested it. In scale mode 1 a width of 300
// pixels at 15 twips becomes 4500 and is divided back to 300 by the factor stored in
// SetFormScaleMode.
bool cLogo::bandSize(int& w, int& h) const {
    // The picture's size in its window's units, then in pixels.
    const int unitsX = m_scaleMode == 1 ? screenTwipsPerPixel(true) : 1;
    const int unitsY = m_scaleMode == 1 ? screenTwipsPerPixel(false) : 1;
    w = (m_picture->PixelWidth() * unitsX) / std::max<int>(m_twipsPerPixelX, 1);
    h = (m_picture->PixelHeight() * unitsY) / std::max<int>(m_twipsPerPixelY, 1);
    return true;
}

double cLogo::Lightness(uint32_t bgr) {
    // The weights add up to 1, so the result spans 0 to 255 and ContrastColor can split it at the
    // middle, 127.5.
    return 0.299 * channel(bgr, 0) + 0.587 * channel(bgr, 8) + 0.114 * channel(bgr, 16);
}

uint32_t cLogo::ContrastColor(uint32_t fore) {
    return Lightness(fore) >= 127.5 ? 0x000000u : 0xFFFFFFu;
}

int cLogo::ContrastSplit(uint32_t startRgb, uint32_t endRgb, uint32_t fore, int length) {
    const double lf = Lightness(fore);
    const double la = Lightness(ContrastColor(fore));
    for (int q = 0; q < length; ++q) {
        const double lb = Lightness(GradientColor(startRgb, endRgb, q, length));
        // Finds the first place where the contrasting colour stands out more than the fore colour.
        // Black text on white fading to black over 100 pixels switches at 51, where the background
        // has dropped to 125. A result of 0 gives the whole caption the contrasting colour, and
        // length means the fore colour serves throughout.
        if (std::abs(lf - lb) < std::abs(la - lb)) return q;
    }
    return length;
}

namespace {

// The caption with each run of n blanks (n >= 2) cut to 1 + (n - 1) x ratio blanks.
QString withBlankRuns(const QString& caption, double ratio) {
    QString out;
    out.reserve(caption.size());
    qsizetype i = 0;
    while (i < caption.size()) {
        if (caption[i] != u' ') {
            out += caption[i++];
            continue;
        }
        qsizetype n = 0;
        while (i < caption.size() && caption[i] == u' ') {
            ++n;
            ++i;
        }
        // A run of 5 blanks at ratio 0.5 keeps 1 + floor(4 x 0.5) = 3. Ratio 0 leaves one blank
        // per run and ratio 1 leaves the run unchanged.
        const qsizetype keep = n < 2 ? n : 1 + qsizetype(std::floor(double(n - 1) * ratio));
        out += QString(keep, u' ');
    }
    return out;
}

} // namespace

// Tries three things in turn: the caption as it is, fewer padding blanks, then a smaller font. The
// font is changed in place, so the caller must measure and paint with the same object afterwards.
QString cLogo::fitCaption(QFont& font, double available) const {
    const auto width = [&](const QString& t) { return m_picture->PixelTextWidth(t, font); };
    if (width(m_caption) <= available) return m_caption;
    const QString words = withBlankRuns(m_caption, 0);
    if (width(words) <= available) {
        // As many of the padding blanks as fit, shared out in proportion to the runs.
        qsizetype extra = 0;
        // Counts the blanks beyond the first of each run, the only ones that may be dropped.
        for (qsizetype i = 1; i < m_caption.size(); ++i)
            if (m_caption[i] == u' ' && m_caption[i - 1] == u' ') ++extra;
        if (extra == 0) return words;
        const double blank = std::max(width(QStringLiteral(" ")), 1.0);
        // With 8 spare blanks and room for 4, the ratio is 0.5. The lower bound of 1 on the
        // blank's width keeps the division valid.
        double ratio = std::min(1.0, std::floor((available - width(words)) / blank) / double(extra));
        QString text = withBlankRuns(m_caption, ratio);
        // A text's width need not equal the sum of its parts, so the estimate is measured again
        // and lowered by one blank's share at a time. It ends at ratio 0 at the latest, which is
        // the text already known to fit.
        while (ratio > 0 && width(text) > available) {
            ratio = std::max(0.0, ratio - 1.0 / double(extra));
            text = withBlankRuns(m_caption, ratio);
        }
        return text;
    }
    while (font.pixelSize() > kMinCaptionPixels && width(words) > available)
        font.setPixelSize(font.pixelSize() - 1);
    // At the smallest font size the text may still be wider than the space.
    return words;
}

void cLogo::paintCaption(int w, int h, int escapement) {
    const QFont& pictureFont = m_picture->Font();
    // The check precedes the test for an empty caption, so an overlong face name is reported even
    // when there is no text to paint.
    if (pictureFont.family().toLatin1().size() > kFaceNameCapacity) throw PaintFailure{kFaceNameTooLong};
    if (m_caption.isEmpty()) return;
    const bool vertical = escapement != 0;
    // A turned caption begins 16 pixels above the bottom edge and reads upward.
    const int length = vertical ? h : w;
    const int start = vertical ? 16 : 0;
    QFont font = CaptionFont(pictureFont, m_picture->LogicalDpiY());
    const QString text = fitCaption(font, double(length - start));
    const uint32_t fore = m_picture->ForeColor();
    const int split = ContrastSplit(m_startRgb, m_endRgb, fore, length);
    // Both reach and split are measured from the gradient's start, which is the bottom edge for a
    // turned caption. A split at or beyond the text's end needs only one call.
    const double reach = start + m_picture->PixelTextWidth(text, font);
    if (split >= reach) {
        m_picture->TextOutPixels(0, h - 16, text, font, escapement);
        return;
    }
    // The part up to the split in the fore colour, the rest in the contrasting colour.
    const QRect nearPart = vertical ? QRect(0, h - split, w, split) : QRect(0, 0, split, h);
    const QRect farPart = vertical ? QRect(0, 0, w, h - split) : QRect(split, 0, w - split, h);
    if (split > start) m_picture->TextOutPixels(0, h - 16, text, font, escapement, nearPart);
    m_picture->SetForeColor(ContrastColor(fore));
    // Both calls place the full text at the same origin and differ only in the clip, so a letter
    // cut by the split joins up exactly.
    m_picture->TextOutPixels(0, h - 16, text, font, escapement, farPart);
    // The next painting reads this colour again to find its split, so leaving the contrasting one
    // would change the result.
    m_picture->SetForeColor(fore);
}

void cLogo::DrawHor() {
    try {
        if (!m_picture) throw PaintFailure{kNoPicture};
        Trend::CanvasPass pass(m_picture);
        int w = 0, h = 0;
        bandSize(w, h);
        int s = w / 255;
        // A band narrower than 255 pixels would give strips of width 0, and the loop below would
        // not end.
        if (s == 0) s = 1;
        for (int k = 0; k * s < w; ++k) {
            const int x = k * s;
            // The last strip is trimmed to the band: w = 1000 gives strips of 3, and the one at x
            // = 999 is 1 pixel wide.
            m_picture->FillPixelRect(QRect(x, 0, std::min(s, w - x), h), GradientColor(m_startRgb, m_endRgb, x, w));
        }
        paintCaption(w, h, 0);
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
        // The extra strip covers the rows left over by the division. With h = 601 and s = 2, strip
        // 300 starts at row -1 and fills row 0; when h divides evenly it falls outside the
        // picture.
        const int strips = h / s + 1;
        for (int k = 0; k < strips; ++k) {
            // The first two strips both show the start colour.
            const uint32_t rgb = k == 0 ? m_startRgb : GradientColor(m_startRgb, m_endRgb, (k - 1) * s, h);
            m_picture->FillPixelRect(QRect(0, h - (k + 1) * s, w, s), rgb);
        }
        // The angle is in tenths of a degree, so 900 turns the text by 90 degrees.
        paintCaption(w, h, 900);
        m_picture->Refresh();
    } catch (const PaintFailure& failure) {
        Util::ReportSubError(failure.error, QStringLiteral("DrawVert"));
    }
}
