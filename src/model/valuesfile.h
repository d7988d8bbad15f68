// The trend values file (".txt"): the live trend's points with the trend window's curve
// boxes and colours and the dead band, as text lines ended by CR LF.
//
// Each number is written as one blank when it is not negative, else "-", its digits and
// one blank, so numbers are parted by two blanks, or by one blank and the minus sign.
// Line 1, the header, holds 15 numbers: the dead band (0.01 %), then the state (0 unticked,
// 1 ticked, 2 grayed) and colour (Windows colour value, decimal) of the boxes of curves 2,
// 1, 6, 4, 5, 3 and 7 in that order. Every further line is one point of 8 whole numbers:
// time (ms), requested position, actual position, curve 6, PA, DP, PI, curve 7.
//
// The reader checks the whole file before anything uses it: blank lines are skipped; the
// header holds 15 numbers (states 0..2, colours 0..0xFFFFFF), or at most 12, of which only
// the dead band is taken; a point line holds exactly 8 whole numbers; every number fits 32
// bits. A file with a bad line gives nothing and names the line.
#pragma once

#include "model/runerror.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ValuesFile {

constexpr int kHeaderNumbers = 15;
// A shorter header (the dead band and at most 11 more numbers) sets only the dead band.
constexpr int kShortHeaderMax = 12;
constexpr int kPointNumbers = 8;
// Far above any trend the window holds (2000 points are some 120 KB).
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
// The curve boxes of the header, in its order.
constexpr std::array<int, 7> kHeaderBoxes = {2, 1, 6, 4, 5, 3, 7};
// Number k of a point line holds slot kPointSlots[k] of a trend sample.
constexpr std::array<int, kPointNumbers> kPointSlots = {0, 2, 1, 6, 4, 5, 3, 7};

struct Box {
    int16_t state = 0;
    uint32_t color = 0;
    bool operator==(const Box&) const = default;
};

struct Header {
    double deadBand = 0;
    std::array<Box, 8> boxes{}; // index 1..7 by curve number; 0 unused
    bool operator==(const Header&) const = default;
};

// A trend sample: slot 0 time, 1 actual position, 2 requested position, 3 PI, 4 PA,
// 5 DP, 6 and 7 the free curves.
using Sample = std::array<int32_t, kPointNumbers>;

// A number as the file writes it: " 50 ", "-120 ". A dead band with a fraction is written
// in plain decimal digits, as few as give it back exactly (" 0.00001 "), with the system's
// decimal separator when that is "," and with "." otherwise. The reader also takes the
// forms of older files: ".5", an exponent ("1e-05", "1E-05").
QByteArray NumberText(double value);
QByteArray HeaderLine(const Header& header);
QByteArray PointLine(const Sample& sample);
QByteArray FileBytes(const Header& header, const std::vector<Sample>& samples);

// SalvaValoriSonda's writing: the file is replaced only once it was written whole.
std::optional<Util::RunError> Write(const QString& path, const Header& header,
                                    const std::vector<Sample>& samples);

struct Contents {
    bool hasHeader = false; // the file has a header line
    bool hasBoxes = false;  // of 15 numbers: the boxes are taken too
    Header header;
    std::vector<Sample> samples; // oldest first
};

struct ReadResult {
    Contents contents;
    std::optional<Util::RunError> fileError; // the file could not be opened or read
    int badLine = 0;                         // 1-based number of the bad line; 0 the whole file
    QString problem;                         // what is wrong; empty when the file is good
    bool ok() const { return !fileError && problem.isEmpty(); }
};

// The check and reading of a file's bytes.
ReadResult Parse(const QByteArray& bytes);
// Parse of a file's contents.
ReadResult Read(const QString& path);
// The message for a result that is not ok: the file's name with the file error, or the
// line number and what is wrong.
QString ProblemText(const ReadResult& result, const QString& path);

} // namespace ValuesFile
