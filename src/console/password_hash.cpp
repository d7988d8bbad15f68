/*
 * Turns a clear-text password into a self-describing string and later checks typed text against
 * it. protect draws a salt and hands over to protectWithSalt, which runs pbkdf2Sha256 and joins
 * marker, iteration count, salt and hash; verify takes such a string apart with parse and repeats
 * the derivation with the values found in it. HmacSha256 absorbs the key once into two Sha256
 * states, and the derivation loop works on copies of them, so the stored states must stay
 * unchanged after construction.
 */
#include "console/password_hash.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Ends with the separator, so what follows it in a stored value starts directly with the iteration
// count.
const QString kMarker = QStringLiteral("$pbkdf2-sha256$");

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Strict decoding: a character outside the base64 alphabet fails the whole text instead of being
// skipped. The output is left untouched on failure, and the length is for the caller to check.
bool decode(const QString& text, QByteArray& out) {
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return false;
    out = result.decoded;
    return true;
}

// Splits count, salt and hash at the dollar sign, which base64 text cannot contain, so a
// well-formed value gives exactly three parts. The count is checked against 1 to MaxIterations
// here, before a caller spends time on hashing. On a false result p may be partly filled and must
// not be used.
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
    // The array starts uninitialised, so the loop below has to write every byte; bounded(256)
    // yields 0 to 255.
    QByteArray salt(PasswordHash::SaltBytes, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    for (char& c : salt)
        c = static_cast<char>(rng->bounded(256));
    return salt;
}

// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104) of our own, so that HMAC can start
// each PBKDF2 iteration from the key's precomputed inner and outer states: two
// compressions per iteration instead of four, without rehashing the key. A login then
// checks a password in a few tens of milliseconds, so the window never stalls on it.
using Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256() = default;
    // Collects input into 64-byte blocks and compresses each one as it fills. Adding 100 bytes to
    // an empty state compresses the first 64 and leaves 36 waiting, with fill_ at 36; fill_ is
    // therefore below 64 between calls.
    void add(const uint8_t* data, size_t length) {
        total_ += length;
        while (length > 0) {
            const size_t take = std::min(length, size_t(64) - fill_);
            std::memcpy(block_.data() + fill_, data, take);
            fill_ += take;
            data += take;
            length -= take;
            if (fill_ == 64) {
                compress(block_.data());
                fill_ = 0;
            }
        }
    }
    Digest finish() {
        // Taken before the padding, because add also counts the padding bytes in total_.
        const uint64_t bits = total_ * 8;
        const uint8_t pad = 0x80;
        add(&pad, 1);
        const uint8_t zero = 0;
        // The length needs the last 8 bytes of a block. With 32 bytes waiting, 0x80 makes 33 and
        // 23 zeros reach 56; with 60 waiting, the zeros run through the end of the block and on to
        // 56 in the next. The object is used up afterwards.
        while (fill_ != 56)
            add(&zero, 1);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = uint8_t(bits >> (56 - 8 * i));
        add(length, 8);
        Digest out{};
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b)
                out[size_t(4 * i + b)] = uint8_t(h_[size_t(i)] >> (24 - 8 * b));
        return out;
    }

    // The digest of the 64 bytes already added followed by a 32-byte message: the one
    // block left is built at once (message, 0x80, zeros, the length of 96 bytes).
    Digest finishWith32(const Digest& message) const {
        // Compresses on a copy so that the keyed state can serve the next iteration. Neither fill_
        // nor total_ is looked at: the result is right only for a state that has absorbed exactly
        // 64 bytes, as both HMAC pads are.
        Sha256 copy = *this;
        std::array<uint8_t, 64> last{};
        std::memcpy(last.data(), message.data(), message.size());
        last[32] = 0x80;
        last[62] = 0x03; // 96 bytes = 768 bits = 0x0300
        copy.compress(last.data());
        Digest out{};
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b)
                out[size_t(4 * i + b)] = uint8_t(copy.h_[size_t(i)] >> (24 - 8 * b));
        return out;
    }

private:
    static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void compress(const uint8_t* p) {
        static constexpr uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        // The bytes are read as big-endian words. The casts come before the shifts because a plain
        // byte would be promoted to a signed int.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 |
                   uint32_t(p[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The rounds change working copies; the old state must survive them, since it is added
        // back at the end. All sums rely on uint32_t wrapping modulo 2 to the 32.
        uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h_[0] += a;
        h_[1] += b;
        h_[2] += c;
        h_[3] += d;
        h_[4] += e;
        h_[5] += f;
        h_[6] += g;
        h_[7] += h;
    }

    std::array<uint32_t, 8> h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, 64> block_{};
    size_t fill_ = 0;
    uint64_t total_ = 0;
};

class HmacSha256 {
public:
    explicit HmacSha256(const QByteArray& key) {
        std::array<uint8_t, 64> padded{};
        // A key over 64 bytes is replaced by its 32-byte digest; a shorter one is filled up with
        // zeros, and one of exactly 64 is used as it is.
        if (key.size() > 64) {
            Sha256 hashed;
            hashed.add(reinterpret_cast<const uint8_t*>(key.constData()), size_t(key.size()));
            const Digest d = hashed.finish();
            std::memcpy(padded.data(), d.data(), d.size());
        } else {
            std::memcpy(padded.data(), key.constData(), size_t(key.size()));
        }
        std::array<uint8_t, 64> pad{};
        for (size_t i = 0; i < 64; ++i)
            pad[i] = padded[i] ^ 0x36;
        // After this each state has taken exactly one full block, which finishWith32 depends on.
        inner_.add(pad.data(), pad.size());
        for (size_t i = 0; i < 64; ++i)
            pad[i] = padded[i] ^ 0x5c;
        outer_.add(pad.data(), pad.size());
    }
    Digest of(const uint8_t* data, size_t length) const {
        Sha256 inner = inner_;
        inner.add(data, length);
        const Digest innerDigest = inner.finish();
        Sha256 outer = outer_;
        outer.add(innerDigest.data(), innerDigest.size());
        return outer.finish();
    }
    // The same for a 32-byte message, the PBKDF2 iteration: two compressions.
    Digest ofDigest(const Digest& d) const { return outer_.finishWith32(inner_.finishWith32(d)); }

private:
    Sha256 inner_;
    Sha256 outer_;
};

} // namespace

namespace PasswordHash {

// Builds the output in 32-byte blocks and cuts it to the length asked for: 32 needs one block, 40
// needs two and drops the last 24 bytes. An iteration count below 1 has the same result as 1.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    const HmacSha256 mac(password);
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray first = salt;
        // The block number, counted from 1, follows the salt as four big-endian bytes.
        first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        Digest u = mac.of(reinterpret_cast<const uint8_t*>(first.constData()), size_t(first.size()));
        Digest t = u;
        // The first round was the call above, so 100000 iterations mean 99999 passes here, each
        // feeding the previous result back in.
        for (int i = 1; i < iterations; ++i) {
            u = mac.ofDigest(u);
            for (size_t j = 0; j < t.size(); ++j)
                t[j] ^= u[j];
        }
        out.append(reinterpret_cast<const char*>(t.data()), qsizetype(t.size()));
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

// Checks neither argument: with an empty salt or a count outside 1 to MaxIterations the result is
// a string that parse refuses, so no password would match it.
QString protectWithSalt(const QString& clear, const QByteArray& salt, int iterations) {
    const QByteArray hash = pbkdf2Sha256(clear.toUtf8(), salt, iterations, HashBytes);
    return kMarker + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

// Two calls with the same password give different strings because of the fresh salt; compare
// through verify, not by equality.
QString protect(const QString& clear, int iterations) {
    return protectWithSalt(clear, randomSalt(), iterations);
}

// The typed text is encoded as UTF-8 just as in protectWithSalt; a different encoding here would
// lock out passwords with non-ASCII characters.
bool verify(const QString& typed, const QString& stored) {
    Parsed p;
    if (!parse(stored, p)) return false;
    return constantTimeEqual(pbkdf2Sha256(typed.toUtf8(), p.salt, p.iterations, HashBytes), p.hash);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    // Gathers the differing bits of all bytes and decides at the end, so there is no early exit
    // inside the loop.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace PasswordHash
