// The curve editor's two text files.
//
// Curve table file (".tbl"): the 16 points of the editor, one line per point: the X
// text as the X box shows it, blanks up to the start of the next 14-column print zone
// (the Y text starts in column 15 after an X text of up to 13 characters, in column 29
// after one of 14 to 27, ...), the Y text as the Y box shows it, CR LF.
//
// Reference curve file (".txt"): one point "x y" per line, X and Y in percent; at most
// 101 points are read.
//
// Both readers check the whole file before anything is used. LF, CR LF and a lone CR
// each end a line. A point line holds exactly two numbers within +-kLargestPercent,
// separated by blanks or tabs ("," or "." as decimal separator), and ends with its line
// end (a last line without one may have lost digits); in a table file the X of point k
// is the X grid's point k (0, 6.67, ... 100, to two decimals). Blank lines are no
// points. A table file holds 1 to 16 points (a shorter one gives only the points it
// has), a reference file 1 to 101. A file with a bad line, with more points than that,
// or with none gives no points and names the line.
#pragma once

#include "model/runerror.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace CurveFiles {

constexpr int kTablePoints = 16;
constexpr int kReferenceCapacity = 101;
constexpr int kPrintZone = 14;
// The largest X or Y, in percent, a curve file may hold: ten times the signal range.
constexpr double kLargestPercent = 1000;

// One table line without its CR LF.
QString TableLine(const QString& xText, const QString& yText);

// SalvaCurvaZW: writes the 16 lines. The file is replaced only once the whole table was
// written, so a failed save leaves an existing file as it was. The error when it failed.
std::optional<Util::RunError> WriteTable(const QString& path, const std::array<QString, kTablePoints>& xTexts,
                                         const std::array<QString, kTablePoints>& yTexts);

struct Point {
    float x = 0;
    float y = 0;
};

struct ReadResult {
    std::vector<Point> points;
    std::optional<Util::RunError> fileError; // the file could not be opened or read
    int badLine = 0;                         // 1-based number of the first bad line; 0 none
    QString badText;                         // that line as it stands
    QString problem;                         // what is wrong with it
    bool ok() const { return !fileError && badLine == 0; }
};

// CaricaCurvaZW's and CaricaCurvaTeorica's reading, checked.
ReadResult ReadTable(const QString& path);
ReadResult ReadReference(const QString& path);

// The message for a result that is not ok: the file error's description, or the bad
// line with its number and what is wrong.
QString ProblemText(const ReadResult& result, const QString& path);

// A loaded number as the editor's boxes then show it: up to seven significant digits,
// no trailing zeros, the user's decimal separator (6.67, 0, 100).
QString GeneralText(float value);

} // namespace CurveFiles
