/*
 * Builds, compares, hashes and prints the two-part key of a data source. The constructor
 * normalizes both parts once; the other methods work on the stored values. Comparison and hashing
 * go by the kind of each part, which keeps the number 7 apart from the text "7". The text form
 * drops that difference: both give "7_42" with session 42, so it cannot stand in for operator==.
 */
#include "core/sources/source_ref.h"

#include <cmath>
#include <limits>

namespace brimla {

namespace {

enum class KeyKind { None, Number, Text, Other };

// A boolean falls under Other, so true does not equal the number 1.
KeyKind kind_of(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return KeyKind::None;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return KeyKind::Number;
    case QMetaType::QString:
        return KeyKind::Text;
    default:
        return KeyKind::Other;
    }
}

// Whole numbers are kept as integers, so 7 and 7.0 compare and hash alike.
QVariant normalized(const QVariant &v)
{
    if (kind_of(v) != KeyKind::Number)
        return v;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The limit lies below 2^53 (about 9.007e15), where a double still holds every whole
        // number exactly: 7.0 becomes 7, while 7.5 stays a double.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
            return QVariant(qint64(d));
        return QVariant(d);
    }
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        // Beyond the range of qint64 the number stays as it is: it must not wrap to a
        // negative id that names another source.
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return QVariant(u);
        return QVariant(qint64(u));
    }
    return QVariant(v.toLongLong());
}

bool part_equal(const QVariant &a, const QVariant &b)
{
    const KeyKind ka = kind_of(a);
    if (ka != kind_of(b))
        return false;
    switch (ka) {
    case KeyKind::None: return true;
    case KeyKind::Number:
        // Integers are compared as integers because a double would merge neighbours above 2^53,
        // such as 9007199254740992 and 9007199254740993.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    case KeyKind::Text: return a.toString() == b.toString();
    case KeyKind::Other: return a == b;
    }
    return false;
}

size_t part_hash(const QVariant &v, size_t seed)
{
    switch (kind_of(v)) {
    case KeyKind::None: return ::qHash(0, seed);
    case KeyKind::Number:
        if (v.typeId() == QMetaType::LongLong)
            return ::qHash(v.toLongLong(), seed);
        return ::qHash(v.toDouble(), seed);
    case KeyKind::Text: return ::qHash(v.toString(), seed);
    // Different values with the same text merely collide here; part_equal still tells them apart.
    case KeyKind::Other: return ::qHash(v.toString(), seed);
    }
    return seed;
}

QString part_text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("None");
    // 17 significant digits are enough to give two different doubles different texts.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

} // namespace

SourceRef::SourceRef(const QVariant &lap, const QVariant &session)
    : m_lap(normalized(lap)), m_session(normalized(session))
{
}

QString SourceRef::to_string() const
{
    return part_text(m_lap) + QLatin1Char('_') + part_text(m_session);
}

bool SourceRef::operator==(const SourceRef &other) const
{
    return part_equal(m_lap, other.m_lap) && part_equal(m_session, other.m_session);
}

size_t SourceRef::hash(size_t seed) const
{
    // The hash of the lap seeds that of the session, so the order of the parts counts.
    return part_hash(m_session, part_hash(m_lap, seed));
}

} // namespace brimla
