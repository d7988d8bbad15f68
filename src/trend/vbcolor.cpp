/*
 * Converts between Windows colour values and QColor and picks black or white text by contrast.
 */
#include "trend/vbcolor.h"

#include <algorithm>
#include <cmath>

namespace VbColor {

QColor toQColor(uint32_t bgr) {
    // Red sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

uint32_t fromQColor(const QColor& color) {
    return Rgb(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

namespace {

double relativeLuminance(const QColor& c) {
    const auto channel = [](int v) {
        const double x = v / 255.0;
        // Undoes the sRGB gamma, since luminance must be summed from linear light; near black the
        // curve is a straight line.
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TextColourOn(const QColor& background) {
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // On a tie black wins.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

} // namespace VbColor
