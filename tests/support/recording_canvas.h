// A plot surface that records what is drawn on it, with fixed text metrics, so that a
// test can check a drawing exactly: every line with its end points (user units), colour
// and pen, every text with its position, every clear and every filled pixel rectangle.
// Each character is charWidth pixels wide and every text textHeight pixels high; the
// pixel size of the surface turns these into user units through the user scale.
#pragma once

#include "trend/plotcanvas.h"

#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class RecordingCanvas : public Trend::PlotCanvas {
public:
    enum Kind { ClsOp, LineOp, CircleOp, TextOp, FillOp, TextOutOp };
    struct Op {
        Kind kind = ClsOp;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // line ends; circle centre and radius in x2; text point
        uint32_t color = 0;
        int16_t width = 1, style = 0, mode = 13;
        QString text{};
        QRect rect{}; // FillOp; TextOutOp: the clip (null: none)
        int escapement = 0;
        int fontPixelSize = 0; // TextOutOp: pixel height of the font asked for
    };

    RecordingCanvas(int pixelWidth, int pixelHeight, double charWidth = 6, double textHeight = 12)
        : m_width(pixelWidth), m_height(pixelHeight), m_charWidth(charWidth), m_textHeight(textHeight) {}

    int PixelWidth() const override { return m_width; }
    int PixelHeight() const override { return m_height; }
    int LogicalDpiY() const override { return m_dpi; }
    void SetLogicalDpiY(int dpi) { m_dpi = dpi; }

    void FillPixelRect(const QRect& rect, uint32_t bgr) override;
    using PlotCanvas::TextOutPixels;
    void TextOutPixels(int x, int y, const QString& text, const QFont& font, int escapement,
                       const QRect& clip) override;
    // charWidth pixels a character at a font of textHeight pixels, in proportion otherwise.
    double PixelTextWidth(const QString& text, const QFont& font) const override;
    void Refresh() override { ++refreshes; }
    void BeginPass() override { ++passes; }
    void EndPass() override {}

    QList<Op> ops;
    int refreshes = 0;
    int passes = 0;

    void clearOps() { ops.clear(); }
    // The recorded operations of one kind, optionally only those that match.
    QList<Op> of(Kind kind, const std::function<bool(const Op&)>& match = {}) const;
    QList<Op> linesIn(uint32_t color) const;
    QList<Op> texts() const { return of(TextOp); }

protected:
    void DoCls() override;
    void DoLine(double x1, double y1, double x2, double y2, uint32_t bgr) override;
    void DoCircle(double x, double y, double radius, uint32_t bgr) override;
    void DoPrint(double x, double y, const QString& text) override;
    double TextWidthPixels(const QString& text) const override { return m_charWidth * text.size(); }
    double TextHeightPixels(const QString&) const override { return m_textHeight; }

private:
    Op penOp(Kind kind) const;

    int m_width;
    int m_height;
    double m_charWidth;
    double m_textHeight;
    int m_dpi = 96;
};
