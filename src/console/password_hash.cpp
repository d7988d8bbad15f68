#include "console/password_hash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kMarker = QStringLiteral("$pbkdf2-sha256$");

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool decode(const QString& text, QByteArray& out) {
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return false;
    out = result.decoded;
    return true;
}

bool parse(const QString& stored, Parsed& p) {
    if (!stored.startsWith(kMarker)) return false;
    const QStringList parts = stored.mid(kMarker.size()).split(QLatin1Char('$'));
    if (parts.size() != 3) return false;
    bool ok = false;
    p.iterations = parts[0].toInt(&ok);
    if (!ok || p.iterations < 1 || p.iterations > PasswordHash::MaxIterations) return false;
    if (!decode(parts[1], p.salt) || p.salt.isEmpty()) return false;
    return decode(parts[2], p.hash) && p.hash.size() == PasswordHash::HashBytes;
}

QByteArray randomSalt() {
    QByteArray salt(PasswordHash::SaltBytes, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    for (char& c : salt)
        c = static_cast<char>(rng->bounded(256));
    return salt;
}

} // namespace

namespace PasswordHash {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

bool hasMarker(const QString& stored) {
    return stored.startsWith(kMarker);
}

bool isWellFormed(const QString& stored) {
    Parsed p;
    return parse(stored, p);
}

QString protectWithSalt(const QString& clear, const QByteArray& salt, int iterations) {
    const QByteArray hash = pbkdf2Sha256(clear.toUtf8(), salt, iterations, HashBytes);
    return kMarker + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

QString protect(const QString& clear, int iterations) {
    return protectWithSalt(clear, randomSalt(), iterations);
}

bool verify(const QString& typed, const QString& stored) {
    Parsed p;
    if (!parse(stored, p)) return false;
    return constantTimeEqual(pbkdf2Sha256(typed.toUtf8(), p.salt, p.iterations, HashBytes), p.hash);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace PasswordHash
