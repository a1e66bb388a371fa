#pragma once

#include <QByteArray>
#include <QVariant>

#include <stdexcept>

namespace brimla {

class JsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The JSON reader and writer of every local file.
//
// Values are QVariants shaped as in core/util/config_map.h: null, bool, whole
// numbers, numbers with a fraction, QString, and maps and lists (ConfigMap /
// ConfigList, or plain QVariantMap / QVariantHash / QVariantList / QStringList when
// writing). Whole numbers and fractions stay apart from parse to write: the literal
// 1 reads as qint64 1 and writes as 1, the literal 1.0 reads as double 1.0 and
// writes as 1.0.
namespace json {

enum class Style {
    // The system's writing form: keys sorted (by code point), an indent of 2 spaces
    // per level, separators "," and ": ", every character outside printable ASCII as
    // \uXXXX (lower-case hex; surrogate pairs beyond U+FFFF), empty containers as {}
    // and [], no newline after the last character.
    Pretty,
    // One line, keys in their own order, separators ", " and ": ", the same escapes.
    Inline,
};

// Writes the value. Doubles are written in their shortest round-trip form with a
// fraction or an exponent (1.0, 0.1, 1e-05, 1e+16); NaN and infinities as NaN,
// Infinity and -Infinity. Throws JsonError for a value of any other type.
QByteArray write(const QVariant &value, Style style = Style::Pretty);

// Parses UTF-8 JSON text (a leading byte-order mark is skipped; NaN, Infinity and
// -Infinity are accepted). Objects become ConfigMap (members in file order; a
// repeated key keeps its first place and its last value), arrays ConfigList, null
// `QVariant::fromValue(nullptr)`, integer literals qint64 (quint64 or double when
// out of range), other numbers double. Throws JsonError with the line and column.
QVariant parse(const QByteArray &text);

} // namespace json
} // namespace brimla
