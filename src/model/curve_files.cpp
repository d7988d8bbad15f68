#include "model/curve_files.h"

#include "model/gestgen.h"
#include "model/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>

namespace CurveFiles {

namespace {

// A point line is a few dozen characters; anything far longer is no curve file.
constexpr qsizetype kMaxLineBytes = 4096;
constexpr qint64 kReadChunk = 16384;
// Half a hundredth and a little: "6.67" is the grid's 6.6667.
constexpr double kGridTolerance = 0.0051;

double gridX(int k) {
    return (k - 1) * 100.0 / 15.0;
}

// The next line of a file, whatever ends it: LF, CR LF or a lone CR (an old Mac file).
struct LineReader {
    explicit LineReader(QFile& f) : file(f) {}
    QFile& file;
    QByteArray buffer;
    qsizetype pos = 0;
    int number = 0;
    bool tooLong = false; // the line returned last is longer than a point line can be
    bool ended = true;    // the line returned last had its line end

    // More bytes after those not yet taken; false at the end of the file or on a read error.
    bool fill() {
        buffer.remove(0, pos);
        pos = 0;
        const QByteArray more = file.read(kReadChunk);
        buffer += more;
        return !more.isEmpty();
    }

    qsizetype lineEnd() const {
        for (qsizetype k = pos; k < buffer.size(); ++k)
            if (buffer[k] == '\n' || buffer[k] == '\r') return k;
        return -1;
    }

    // The next line without its end; false at the end of the file or after a read error.
    bool next(QString& line) {
        qsizetype end = lineEnd();
        while (end < 0 && buffer.size() - pos <= kMaxLineBytes && fill())
            end = lineEnd();
        if (end < 0 && pos >= buffer.size()) return false;
        ++number;
        tooLong = (end < 0 ? buffer.size() : end) - pos > kMaxLineBytes;
        ended = end >= 0;
        if (tooLong) {
            line = QString::fromLocal8Bit(buffer.mid(pos, 40));
            return true;
        }
        const qsizetype stop = ended ? end : buffer.size();
        line = QString::fromLocal8Bit(buffer.mid(pos, stop - pos));
        pos = stop;
        if (ended) {
            const bool cr = buffer[pos] == '\r';
            ++pos;
            if (cr && pos >= buffer.size()) fill();
            if (cr && pos < buffer.size() && buffer[pos] == '\n') ++pos;
        }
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
        if (!GestGen::IsNumericForm(words[w]))
            return QStringLiteral("\"%1\" is not a number").arg(words[w]);
        const double v = GestGen::ValDouble(words[w]);
        if (!(std::fabs(v) <= kLargestPercent))
            return QStringLiteral("%1 %2 is outside %3..%4 %")
                .arg(w == 0 ? QStringLiteral("X") : QStringLiteral("Y"))
                .arg(words[w])
                .arg(-kLargestPercent)
                .arg(kLargestPercent);
        values[w] = float(v);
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
    const auto refuse = [&result](int line, const QString& text, const QString& problem) {
        result.badLine = line;
        result.badText = text;
        result.problem = problem;
    };
    LineReader reader(file);
    QString line;
    while (reader.next(line)) {
        if (reader.tooLong) {
            refuse(reader.number, line, QStringLiteral("the line is too long"));
            break;
        }
        if (line.trimmed().isEmpty()) continue;
        if (int(result.points.size()) == capacity) {
            refuse(reader.number, line,
                   QStringLiteral("more than %1 points: the file holds more than %2 can take")
                       .arg(capacity)
                       .arg(onGrid ? QStringLiteral("a curve table") : QStringLiteral("a reference curve")));
            break;
        }
        Point p;
        QString problem = parsePoint(line, p);
        const int k = int(result.points.size()) + 1;
        if (problem.isEmpty() && onGrid && std::abs(double(p.x) - gridX(k)) > kGridTolerance)
            problem = QStringLiteral("X %1 is not point %2 of the X grid (%3)")
                          .arg(GeneralText(p.x))
                          .arg(k)
                          .arg(GestGen::Format(gridX(k), QStringLiteral("0.00")));
        // Every line of a curve file ends with its line end: without one the last
        // number may have been cut.
        if (problem.isEmpty() && !reader.ended) problem = QStringLiteral("the line has no end: the file was cut short");
        if (!problem.isEmpty()) {
            refuse(reader.number, line, problem);
            break;
        }
        result.points.push_back(p);
    }
    if (result.badLine == 0 && file.error() != QFileDevice::NoError) result.fileError = Util::FileRunError(file);
    if (result.ok() && result.points.empty())
        refuse(1, QString(), QStringLiteral("the file holds no point"));
    if (!result.ok()) result.points.clear();
    return result;
}

} // namespace

QString TableLine(const QString& xText, const QString& yText) {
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
    const QString where = QStringLiteral("%1, line %2: %3").arg(name).arg(result.badLine).arg(result.problem);
    return result.badText.isEmpty() ? where : where + QStringLiteral("\r\n\"%1\"").arg(result.badText);
}

QString GeneralText(float value) {
    QString text = QString::number(double(value), 'g', 7);
    text.replace(u'.', QLocale().decimalPoint());
    return text;
}

} // namespace CurveFiles
