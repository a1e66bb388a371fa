#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace brimla {

// The key of one source of data: one recorded lap of one event device, or the
// live stream of one event device. `lap` is the lap number as the service reports
// it, or the text "live"; `session` is the event device's id. Both are fixed at
// construction.
//
// Equality and hash go by the pair (lap, session): a number equals a number of the
// same value, a text the same text, and a number never equals a text (7 != "7").
// The text form joins both with an underscore: "live_42", "7_42".
class SourceRef
{
public:
    SourceRef() = default;
    SourceRef(const QVariant &lap, const QVariant &session);
    SourceRef(qint64 lap, qint64 session) : SourceRef(QVariant(lap), QVariant(session)) {}
    SourceRef(const QString &lap, qint64 session) : SourceRef(QVariant(lap), QVariant(session)) {}
    SourceRef(const char *lap, qint64 session) : SourceRef(QString::fromUtf8(lap), session) {}

    // The live stream of the event device.
    static SourceRef live(const QVariant &session) { return SourceRef(QVariant(QStringLiteral("live")), session); }

    QVariant lap() const { return m_lap; }
    QVariant session() const { return m_session; }

    QString to_string() const;
    // Whether the text form names the live stream (contains "live").
    bool is_live() const { return to_string().contains(QLatin1String("live")); }

    bool operator==(const SourceRef &other) const;
    bool operator!=(const SourceRef &other) const { return !(*this == other); }

    size_t hash(size_t seed = 0) const;

private:
    QVariant m_lap;
    QVariant m_session;
};

inline size_t qHash(const SourceRef &ref, size_t seed = 0) { return ref.hash(seed); }

// A sample index in one source: the user put a chart's marker on sample
// `data_index` (0-based, the same index for every channel of the lap) of `sourceref`,
// or outside the lap's plotted data, when `data_index` holds nothing. Receivers skip
// an event without an index for that source.
struct MarkerEvent
{
    std::optional<int> data_index;
    SourceRef sourceref;

    bool has_index() const { return data_index.has_value(); }
};

} // namespace brimla

template <>
struct std::hash<brimla::SourceRef>
{
    size_t operator()(const brimla::SourceRef &ref) const noexcept { return ref.hash(); }
};

Q_DECLARE_METATYPE(brimla::SourceRef)
Q_DECLARE_METATYPE(brimla::MarkerEvent)
