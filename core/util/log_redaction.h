#pragma once

#include <QString>

namespace brimla {

// Takes secrets out of log lines before they are kept or printed: the access token of a
// "Bearer" or "Authorization" header, the values of token, password, secret and client
// identifier fields (JSON, form bodies, query strings, "key: value" text), runs of 64 or more
// hexadecimal digits (application identifiers and access tokens), and every text registered
// with add_secret. Each is replaced with "[redacted]". A line with none of them is answered
// unchanged after one pass over it.
class LogRedaction
{
public:
    static QString redact(const QString &line);

    // A text that never leaves the process in a log line (the current access token, the
    // application's identifier). Texts shorter than MIN_SECRET_LENGTH are ignored: they
    // would blank out ordinary words.
    static void add_secret(const QString &secret);
    static void remove_secret(const QString &secret);
    static void clear_secrets();

    static constexpr int MIN_SECRET_LENGTH = 6;
    static constexpr int MIN_HEX_RUN = 64;
    static inline const QString MASK = QStringLiteral("[redacted]");
};

} // namespace brimla
