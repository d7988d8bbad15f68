// Colours as the tool carries them: Windows colour values (0x00BBGGRR), the form the
// device tables and the state colours are written in, with their conversion to QColor,
// the state colours shared by the windows and the trend pictures, and the contrast
// rules that choose a readable text colour. Painting code of every layer uses these;
// the fixed backgrounds of widgets are set in console/shapes.
#pragma once

#include <QColor>
#include <cstdint>

namespace VbColor {
// A Windows colour value 0x00BBGGRR as a QColor; the top byte is ignored.
QColor toQColor(uint32_t bgr);
// The colour value of a QColor.
uint32_t fromQColor(const QColor& color);
// RGB(r, g, b) of the original tool: the colour value of the three channels.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// State colours shared by the windows.
inline constexpr uint32_t WarningYellow = 0x32FDFD; // also panels of a configuration from a file
inline constexpr uint32_t ErrorRed = 0x0000FF;
inline constexpr uint32_t NotReadGrey = 0xE0E0E0;
inline constexpr uint32_t NormalPanel = 0xF7F7F7;
inline constexpr uint32_t ForbiddenOrange = 0x0080FF; // forbidden zones of the sensor strip
// An error text on a light panel: red, dark enough to be read on the panel colours.
inline constexpr uint32_t ErrorTextRed = 0x0000C0;

// The contrast ratio of two colours as the web's accessibility guidelines define it,
// from 1 (the same luminance) to 21 (black on white); 4.5 is the least for text.
double ContrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever reads better on background.
QColor TextColourOn(const QColor& background);
} // namespace VbColor
