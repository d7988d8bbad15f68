// Sending the curve editor's 16 Y values to the positioner as the user-curve points
// (Cfg_Param 51..66, device parameters 23..38, x 100 with command 130), without the
// window: the check of the whole curve before the first write, and the sequence of
// writes, which stops at the first failed write and before the next point once the
// sending is no longer the running operation.
#pragma once

#include "model/frmtable_points.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace CurveSend {

constexpr int kPoints = FrmTablePoints::kPointCount;
constexpr int16_t kFirstIndex = 51; // Cfg_Param of point 1
constexpr double kMinimumY = 0;
constexpr double kMaximumY = 100;

// The texts of the X and Y boxes, point i at [i - 1].
using BoxTexts = std::array<QString, kPoints>;

// Every Y a number within 0..100 % that the point rule of the curve type leaves as it
// is (rising by at least 0.5 % from point to point; for type 15 also within 10 % of the
// point's X). Empty when the curve may be sent; otherwise what is wrong with the first
// point that fails, naming it.
QString CheckCurve(const BoxTexts& xTexts, const BoxTexts& yTexts, int16_t curveType);

struct Io {
    std::function<void(int point)> focus;                             // TY(point) gets the focus
    std::function<bool(int32_t parameter, const QString& data)> write; // command 130, true when answered
    std::function<bool()> stillRunning;                               // the sending's operation is busy
};

struct Result {
    bool ok = true;       // every write that was attempted was answered
    bool aborted = false; // the operation ended while the points were being sent
    int sent = 0;         // points written successfully
};

// For point 1..16, while every write so far succeeded and the sending still runs:
// focus, the store := the Y value, then the store's value x 100 written.
Result Send(const BoxTexts& yTexts, const Io& io);

// The texts of LbDialog.
QString NotANumberText(int point, const QString& text); // Point i: "text" is not a number
QString SendingText();   // "Table Sending..."
QString CompletedText(); // "Sending completed successfully"
QString FailedText();    // "Sending failed"
QString AbortedText();   // "Table Sending aborted"
// LbDialog after a sending: an aborted one never reads as completed.
QString ResultText(const Result& result);

} // namespace CurveSend
