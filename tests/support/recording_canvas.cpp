/*
 * Appends each drawing call to ops in call order and paints nothing. Lines, circles and printed
 * texts start from penOp(), while clears, pixel fills and pixel texts keep the default pen fields.
 * Tests then filter the list with of() or linesIn(), which return copies.
 */
#include "recording_canvas.h"

// Copies the pen as it is at this call, so later pen changes do not alter recorded operations.
RecordingCanvas::Op RecordingCanvas::penOp(Kind kind) const {
    Op op;
    op.kind = kind;
    op.width = DrawWidth();
    op.style = DrawStyle();
    op.mode = DrawMode();
    return op;
}

// A default Op is a clear. Earlier operations stay in the list.
void RecordingCanvas::DoCls() { ops.append(Op()); }

void RecordingCanvas::DoLine(double x1, double y1, double x2, double y2, uint32_t bgr) {
    Op op = penOp(LineOp);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = bgr;
    ops.append(op);
}

void RecordingCanvas::DoCircle(double x, double y, double radius, uint32_t bgr) {
    Op op = penOp(CircleOp);
    op.x1 = x;
    op.y1 = y;
    op.x2 = radius;
    op.color = bgr;
    ops.append(op);
}

void RecordingCanvas::DoPrint(double x, double y, const QString& text) {
    Op op = penOp(TextOp);
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.color = ForeColor();
    ops.append(op);
}

void RecordingCanvas::FillPixelRect(const QRect& rect, uint32_t bgr) {
    Op op;
    op.kind = FillOp;
    op.rect = rect;
    op.color = bgr;
    ops.append(op);
}

double RecordingCanvas::PixelTextWidth(const QString& text, const QFont& font) const {
    // pixelSize() is -1 for a font sized in points, which then counts at scale 1. With the default
    // metrics, four characters at 24 pixels measure 6 * 4 * 2 = 48.
    const double scale = font.pixelSize() > 0 ? font.pixelSize() / m_textHeight : 1.0;
    return m_charWidth * double(text.size()) * scale;
}

void RecordingCanvas::TextOutPixels(int x, int y, const QString& text, const QFont& font, int escapement,
                                    const QRect& clip) {
    Op op;
    op.kind = TextOutOp;
    op.rect = clip;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.escapement = escapement;
    op.fontPixelSize = font.pixelSize();
    op.color = ForeColor();
    ops.append(op);
}

// An empty match accepts every operation of the kind; it is tested first because calling an empty
// std::function throws.
QList<RecordingCanvas::Op> RecordingCanvas::of(Kind kind, const std::function<bool(const Op&)>& match) const {
    QList<Op> out;
    for (const Op& op : ops)
        if (op.kind == kind && (!match || match(op))) out.append(op);
    return out;
}

QList<RecordingCanvas::Op> RecordingCanvas::linesIn(uint32_t color) const {
    return of(LineOp, [color](const Op& op) { return op.color == color; });
}
