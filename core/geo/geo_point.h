#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace brimla {

// Failure of a geographic conversion (a missing coordinate, an unreadable text).
class GeoError : public std::runtime_error
{
public:
    explicit GeoError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// A latitude and longitude in degrees. "Nothing" (a point a record leaves out)
// is std::optional<GeoPoint> without a value.
class GeoPoint
{
public:
    static constexpr double EARTH_RADIUS_KM = 6371.0;
    static constexpr double EARTH_RADIUS_M = 6371000.0;

    double latitude = 0.0;
    double longitude = 0.0;

    GeoPoint() = default;
    GeoPoint(double lat, double lon) : latitude(lat), longitude(lon) {}

    // Fails with "Latitude and Longitude must be provided" when either is missing.
    static GeoPoint fromPoint(std::optional<double> lat, std::optional<double> lon);
    // [latitude, longitude]; nothing for an empty or missing pair.
    static std::optional<GeoPoint> fromPointJson(const QJsonValue &pair);
    // Sets the coordinates from the pair; a coordinate the pair lacks stays as it is.
    void fromJson(const QJsonValue &pair);
    QJsonArray toJson() const;

    // "latitude,longitude"
    static GeoPoint from_string(const QString &text);
    QString to_string() const;

    // A point counts when both coordinates differ from 0 (the equator and the
    // prime meridian count as "no position").
    bool valid() const;
    static bool is_valid(const std::optional<GeoPoint> &point);
    static bool are_geo_points_equal(const std::optional<GeoPoint> &a, const std::optional<GeoPoint> &b);

    // Flat-earth distance in metres; accurate over the few kilometres of a track.
    double dist_pythag(const GeoPoint &other) const;
    // True when the other point lies at most radius_m metres away.
    bool withinCircle(const GeoPoint &other, double radius_m) const;
    // The point reached after travelling distance_m metres from here at the bearing
    // (degrees clockwise from north), on the sphere.
    GeoPoint destination_point(double distance_m, double bearing_degrees) const;
    // The plain degree distance between this point and the destination point at
    // that distance and bearing.
    double meters_to_degrees(double distance_m, double bearing_degrees) const;

    bool operator==(const GeoPoint &other) const = default;
};

// A circle around a point, radius in metres.
class GeoCircle
{
public:
    GeoPoint point;
    double radius = 0.0;

    GeoCircle() = default;
    GeoCircle(const GeoPoint &p, double r) : point(p), radius(r) {}

    bool is_point_in_geo_circle(const GeoPoint &p) const;
    bool is_valid_geo_circle() const;
};

// Trips once a point leaves its circle, and stays tripped until reset.
class GeoTrigger
{
public:
    GeoCircle gc;
    bool tripped = false;

    GeoTrigger() = default;
    explicit GeoTrigger(const GeoCircle &circle) : gc(circle) {}

    bool update_geo_trigger(const GeoPoint &p);
    void reset_geo_trigger() { tripped = false; }
    bool is_geo_trigger_tripped() const { return tripped; }
    void geo_trigger_trip() { tripped = true; }
};

} // namespace brimla
