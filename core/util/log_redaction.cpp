/*
 * Strips secrets from log text in stages. Registered texts sit in one mutex-guarded list and are
 * replaced literally first. A single scan then decides whether the costlier work is needed: three
 * regular expressions that keep a field's name and mask its value, and a last sweep for long
 * hexadecimal runs. The scan has to recognise whatever those later stages look for, because a line
 * it turns down skips them.
 */
#include "core/util/log_redaction.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <string_view>

namespace brimla {

namespace {

struct Secrets
{
    QMutex mutex;
    QStringList texts;
};

// Built on first use, so a call made during static initialisation elsewhere still finds it ready.
Secrets &secrets()
{
    static Secrets s;
    return s;
}

bool is_hex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

char16_t lower_ascii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The words that start every field, header or scheme the patterns below look at.
constexpr std::array<std::string_view, 9> TRIGGERS{"token", "passw", "secret", "bearer", "basic",
                                                   "authorization", "client_id", "app_id", "streaming_key"};

// Lowers only the text's side, so the word has to be given in lower case.
bool starts_with_word(QStringView text, qsizetype at, std::string_view word)
{
    if (text.size() - at < qsizetype(word.size()))
        return false;
    for (size_t k = 0; k < word.size(); ++k) {
        if (lower_ascii(text[at + qsizetype(k)].unicode()) != char16_t(word[k]))
            return false;
    }
    return true;
}

// One pass: is there a trigger word or a long enough hexadecimal run?
bool may_hold_secret(QStringView text)
{
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        run = is_hex(c) ? run + 1 : 0;
        if (run >= LogRedaction::MIN_HEX_RUN)
            return true;
        const char16_t l = lower_ascii(c);
        // These are the first letters of TRIGGERS; a trigger starting with another letter has to
        // be added here too, or it is never compared.
        if (l != u't' && l != u'p' && l != u's' && l != u'b' && l != u'a' && l != u'c')
            continue;
        for (std::string_view word : TRIGGERS) {
            if (char16_t(word[0]) == l && starts_with_word(text, i, word))
                return true;
        }
    }
    return false;
}

// "Authorization: Bearer abc", "authorization=Basic abc": the scheme and the credentials.
const QRegularExpression &authorization_pattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((authorization["']?\s*[:=]\s*["']?)(?:(?:bearer|basic|token|digest)\s+)?[^"'&\s,;}\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// "Bearer abc" anywhere else.
const QRegularExpression &scheme_pattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\b(bearer|basic)(\s+)[A-Za-z0-9\-._~+/]+=*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A field whose name ends in one of the secret names, in JSON ("password": "x"), a form body or
// query (user%5Bpassword%5D=x, access_token=x) or plain text (client_secret: x).
const QRegularExpression &field_pattern()
{
    // In "access_token=x&y=1" the first group is "access_token=" and the value stops at the
    // ampersand, which gives "access_token=[redacted]&y=1".
    static const QRegularExpression re(
        QStringLiteral(R"((\b\w*?(?:token|password|passwd|secret|client_id|app_id|streaming_key)(?:\]|%5D)?["']?\s*[:=]\s*["']?)([^"'&\s,;}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString mask_hex_runs(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!is_hex(text[i].unicode())) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && is_hex(text[end].unicode()))
            ++end;
        // For 64 digits starting at index 5, the 5 characters before them are copied, the mask
        // follows and copied becomes 69. Shorter runs are left for a later copy to pick up.
        if (end - i >= LogRedaction::MIN_HEX_RUN) {
            out += QStringView(text).mid(copied, i - copied);
            out += LogRedaction::MASK;
            copied = end;
        }
        i = end;
    }
    // A masked run ends at MIN_HEX_RUN or later, so 0 means that nothing was masked.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

QString LogRedaction::redact(const QString &line)
{
    QString out = line;
    QStringList registered;
    {
        Secrets &s = secrets();
        QMutexLocker lock(&s.mutex);
        // Copied under the lock and searched after it, so the replacements hold up no other
        // thread.
        registered = s.texts;
    }
    // Done before the scan, since a registered text need not contain a trigger word.
    for (const QString &secret : std::as_const(registered)) {
        if (out.contains(secret))
            out.replace(secret, MASK);
    }
    if (!may_hold_secret(out))
        return out;
    // This runs before the scheme pattern, which would leave "Authorization: Bearer [redacted]";
    // the value match here stops at "]" and would then leave a stray bracket behind.
    out.replace(authorization_pattern(), QStringLiteral("\\1") + MASK);
    out.replace(scheme_pattern(), QStringLiteral("\\1\\2") + MASK);
    out.replace(field_pattern(), QStringLiteral("\\1") + MASK);
    return mask_hex_runs(out);
}

void LogRedaction::add_secret(const QString &secret)
{
    if (secret.size() < MIN_SECRET_LENGTH)
        return;
    Secrets &s = secrets();
    QMutexLocker lock(&s.mutex);
    if (!s.texts.contains(secret))
        s.texts.append(secret);
}

void LogRedaction::remove_secret(const QString &secret)
{
    Secrets &s = secrets();
    QMutexLocker lock(&s.mutex);
    s.texts.removeAll(secret);
}

void LogRedaction::clear_secrets()
{
    Secrets &s = secrets();
    QMutexLocker lock(&s.mutex);
    s.texts.clear();
}

} // namespace brimla
