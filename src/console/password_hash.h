// Protected form of the login passwords: PBKDF2-HMAC-SHA256 with a random salt per
// value, the iteration count kept in the value so that it can be raised later:
//   $pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// A value without the marker is a clear-text password of an earlier installation.
#pragma once

#include <QByteArray>
#include <QString>

namespace PasswordHash {

inline constexpr int DefaultIterations = 100000;
inline constexpr int SaltBytes = 16;
inline constexpr int HashBytes = 32;
// Upper bound on a stored iteration count, so that a damaged or hostile settings value
// cannot stall the window: a failed login checks all three levels, and at this count
// that stays well under a second.
inline constexpr int MaxIterations = 300000;

// PBKDF2 (RFC 8018) with HMAC-SHA256.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// True when the value carries the marker of the protected form (well formed or not).
bool hasMarker(const QString& stored);
// True when the value is in the protected form and can be parsed.
bool isWellFormed(const QString& stored);

// The protected form of a clear-text password with a fresh random salt.
QString protect(const QString& clear, int iterations = DefaultIterations);
// The protected form with a given salt (the generator of the installation file and tests).
QString protectWithSalt(const QString& clear, const QByteArray& salt, int iterations);

// Whether the typed text is the password of a stored protected value. A value that is
// not well formed matches nothing. The comparison of the hashes takes the same time
// wherever they differ.
bool verify(const QString& typed, const QString& stored);

bool constantTimeEqual(const QByteArray& a, const QByteArray& b);

} // namespace PasswordHash
