#pragma once

#include "core/geo/geo_point.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace brimla {

// A track map that cannot be read at all (a malformed point, a wrong type).
class TrackMapError : public std::runtime_error
{
public:
    explicit TrackMapError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// A track map refused on purpose: it has no usable creation time. The store
// skips such records with a warning.
class TrackMapRefused : public TrackMapError
{
public:
    TrackMapRefused() : TrackMapError(QStringLiteral("Could not parse trackMap: short_id is invalid")) {}
};

// One track (venue): names, outline, start/finish, finish and sector points,
// identity and dates. Its map form is the JSON object kept in the track store
// and sent by the service. Texts that are "nothing" are null QStrings.
class TrackMap
{
public:
    static inline const QString DEFAULT_TRACK_NAME = QStringLiteral("Track");
    static inline const QString DEFAULT_CONFIGURATION = QStringLiteral("");

    QString track_id;                        // "id"
    QString URI = QStringLiteral("");        // "URI"
    QString name = DEFAULT_TRACK_NAME;       // "name"
    QString configuration = DEFAULT_CONFIGURATION; // "configuration"
    QString created;                         // "created", ISO-8601 UTC
    QString updated;                         // "updated", ISO-8601 UTC
    double length = 0.0;                     // "length"
    QString country_code;                    // "country_code"
    bool custom = false;                     // "custom"
    std::optional<GeoPoint> start_finish_point; // "start_finish"
    std::optional<GeoPoint> finish_point;       // "finish", the separate finish of a stage track
    QList<GeoPoint> map_points;              // "track_map_array", the outline
    QList<GeoPoint> sector_points;           // "sector_points", in order

    // Reads the map form. Throws TrackMapRefused for a record without a readable
    // creation time after 1970, TrackMapError for anything else malformed.
    static TrackMap from_dict(const QJsonObject &map);
    QJsonObject to_dict() const;

    // "North Loop (Short)", or "North Loop " without a configuration.
    QString full_name() const;
    // The first outline point: the reference point of region and distance tests.
    std::optional<GeoPoint> centerpoint() const;
    // Unix seconds of the creation time, 0 when there is none or it is unreadable.
    qint64 short_id() const;

    std::optional<GeoPoint> get_start_finish_point() const { return start_finish_point; }
    // The finish when valid, else the start/finish.
    std::optional<GeoPoint> get_finish_point() const;
    // The sector point at the index (negative counts as 0), or the finish past the
    // list or for an invalid sector point.
    std::optional<GeoPoint> get_sector_point(qsizetype index) const;
    bool is_stage_track() const;
    bool is_circuit_track() const { return !is_stage_track(); }

    // A new record with a fresh time-based id, created now.
    static TrackMap create_new();

    // "name configuration: (id)"
    QString to_string() const;

    bool operator==(const TrackMap &other) const { return track_id == other.track_id; }
};

} // namespace brimla
