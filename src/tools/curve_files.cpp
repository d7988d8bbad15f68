#include "tools/curve_files.h"

#include "catalogue/gestgen.h"
#include "link/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>

namespace CurveFiles {

namespace {

// A point line is a few dozen characters; anything far longer is no curve file.
constexpr qint64 kMaxLineBytes = 4096;
// Half a hundredth and a little: "6.67" is the grid's 6.6667.
constexpr double kGridTolerance = 0.0051;

// k counts from 1: point 1 is 0, point 2 is 6.6667 and point 16 is 100.
double gridX(int k) {
    return (k - 1) * 100.0 / 15.0;
}

struct LineReader {
    QFile& file;
    QStringList pending; // the parts of a chunk that held lone CRs
    int number = 0;
    bool tooLong = false;

    // The next line without its end; false at the end of the file or after a read error.
    bool next(QString& line) {
        if (pending.isEmpty()) {
            if (file.atEnd()) return false;
            // The limit leaves room for CR LF after the longest line. A chunk that fills it
            // without a line feed, with more of the file to come, is what sets tooLong.
            QByteArray raw = file.readLine(kMaxLineBytes + 2);
            if (raw.isEmpty() && file.error() != QFileDevice::NoError) return false;
            if (!raw.endsWith('\n') && !file.atEnd()) tooLong = true;
            if (raw.endsWith('\n')) raw.chop(1);
            if (raw.endsWith('\r')) raw.chop(1);
            // A line ended by CR alone (an old Mac file) is a line too.
            pending = QString::fromLocal8Bit(raw).split(u'\r');
        }
        // Splitting an empty text still gives one empty part, so there is a part to take here, and
        // blank lines count in number as they do in a text editor.
        line = pending.takeFirst();
        ++number;
        return true;
    }
};

// The problem of one point line; empty when it holds a point, which then is in point.
QString parsePoint(const QString& line, Point& point) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    if (words.size() != 2) return QStringLiteral("two numbers X Y expected");
    float values[2] = {};
    for (int w = 0; w < 2; ++w) {
        if (!GestGen::IsNumeric(words[w])) return QStringLiteral("\"%1\" is not a number").arg(words[w]);
        values[w] = GestGen::ValSingle(words[w]);
        if (!std::isfinite(values[w])) return QStringLiteral("%1 is too large").arg(words[w]);
    }
    point = {values[0], values[1]};
    return QString();
}

ReadResult readPoints(const QString& path, int capacity, bool onGrid) {
    ReadResult result;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        result.fileError = Util::FileRunError(file, errno);
        return result;
    }
    LineReader reader{file, {}, 0, false};
    QString line;
    // The capacity is tested first, so once the last point is stored no further line is read or
    // checked.
    while (int(result.points.size()) < capacity && reader.next(line)) {
        if (reader.tooLong) {
            result.badLine = reader.number;
            result.badText = line.left(40);
            result.problem = QStringLiteral("the line is too long");
            break;
        }
        if (line.trimmed().isEmpty()) continue;
        Point p;
        QString problem = parsePoint(line, p);
        // k follows the points stored so far, not the line number, so blank lines do not shift the
        // grid.
        const int k = int(result.points.size()) + 1;
        if (problem.isEmpty() && onGrid && std::abs(double(p.x) - gridX(k)) > kGridTolerance)
            problem = QStringLiteral("X %1 is not point %2 of the X grid (%3)")
                          .arg(GeneralText(p.x))
                          .arg(k)
                          .arg(GestGen::Format(gridX(k), QStringLiteral("0.00")));
        if (!problem.isEmpty()) {
            result.badLine = reader.number;
            result.badText = line;
            result.problem = problem;
            break;
        }
        result.points.push_back(p);
    }
    // next() returns false for a read error as well as for the end of the file; only the file's
    // error state tells them apart. A bad line already found takes precedence.
    if (result.badLine == 0 && file.error() != QFileDevice::NoError) result.fileError = Util::FileRunError(file);
    if (!result.ok()) result.points.clear();
    return result;
}

} // namespace

QString TableLine(const QString& xText, const QString& yText) {
    // An X text of 4 characters is padded to 14; one of exactly 14 goes on to 28. The + 1 thus
    // leaves at least one blank, which parsePoint needs to separate the numbers.
    const qsizetype zoneEnd = (xText.size() / kPrintZone + 1) * kPrintZone;
    return xText + QString(zoneEnd - xText.size(), u' ') + yText;
}

std::optional<Util::RunError> WriteTable(const QString& path, const std::array<QString, kTablePoints>& xTexts,
                                         const std::array<QString, kTablePoints>& yTexts) {
    QByteArray text;
    for (int i = 0; i < kTablePoints; ++i)
        text += TableLine(xTexts[size_t(i)], yTexts[size_t(i)]).toLocal8Bit() + "\r\n";
    return Util::SaveFileBytes(path, text);
}

ReadResult ReadTable(const QString& path) {
    return readPoints(path, kTablePoints, true);
}

ReadResult ReadReference(const QString& path) {
    return readPoints(path, kReferenceCapacity, false);
}

QString ProblemText(const ReadResult& result, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (result.fileError) return QStringLiteral("%1: %2").arg(name, result.fileError->description);
    if (result.badLine == 0) return QString();
    return QStringLiteral("%1, line %2: %3\r\n\"%4\"").arg(name).arg(result.badLine).arg(result.problem, result.badText);
}

QString GeneralText(float value) {
    // Seven digits hide the float's conversion noise: 6.67f is 6.67000008 as a double and still
    // gives "6.67". QString::number writes a point whatever the locale, hence the replacement.
    QString text = QString::number(double(value), 'g', 7);
    text.replace(u'.', QLocale().decimalPoint());
    return text;
}

} // namespace CurveFiles
