/*
 * Converts latitude and longitude pairs between JSON, text and a point in degrees, and measures
 * distances in metres. The trigonometry works in radians, so angles are converted on the way in
 * and back on the way out. Circles and triggers rest on the same flat distance: a trigger asks its
 * circle, which asks the point. Missing coordinates and unreadable text throw GeoError, while JSON
 * reading skips what is not a number.
 */
#include "core/geo/geo_point.h"

#include "core/util/logger.h"

#include <QLocale>

#include <cmath>
#include <numbers>

namespace brimla {

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Gives the shortest digits that read back as the same double, so a point survives to_string() and
// from_string() unchanged.
QString number_text(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

} // namespace

GeoPoint GeoPoint::fromPoint(std::optional<double> lat, std::optional<double> lon)
{
    if (!lat || !lon)
        throw GeoError(QStringLiteral("Latitude and Longitude must be provided"));
    return GeoPoint(*lat, *lon);
}

std::optional<GeoPoint> GeoPoint::fromPointJson(const QJsonValue &pair)
{
    const QJsonArray a = pair.toArray();
    if (a.isEmpty())
        return std::nullopt;
    // An entry that is not a number leaves the default 0, so [51.5] gives 51.5, 0, which valid()
    // turns down.
    GeoPoint p;
    p.fromJson(a);
    return p;
}

void GeoPoint::fromJson(const QJsonValue &pair)
{
    const QJsonArray a = pair.toArray();
    if (a.size() > 0 && a.at(0).isDouble())
        latitude = a.at(0).toDouble();
    if (a.size() > 1 && a.at(1).isDouble())
        longitude = a.at(1).toDouble();
}

QJsonArray GeoPoint::toJson() const
{
    return QJsonArray{latitude, longitude};
}

GeoPoint GeoPoint::from_string(const QString &text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        throw GeoError(brimla::format("GeoPoint: Invalid point string specified {} {}", text, "no comma"));
    bool ok_lat = false;
    bool ok_lon = false;
    const double lat = text.left(comma).trimmed().toDouble(&ok_lat);
    // Everything after the first comma must be one number: "1, 2" is read, while "1,2,3" leaves
    // "2,3" and throws.
    const double lon = text.mid(comma + 1).trimmed().toDouble(&ok_lon);
    if (!ok_lat || !ok_lon)
        throw GeoError(brimla::format("GeoPoint: Invalid point string specified {} {}", text, "not a number"));
    return GeoPoint(lat, lon);
}

QString GeoPoint::to_string() const
{
    return number_text(latitude) + QLatin1Char(',') + number_text(longitude);
}

bool GeoPoint::valid() const
{
    return latitude != 0.0 && longitude != 0.0;
}

bool GeoPoint::is_valid(const std::optional<GeoPoint> &point)
{
    return point && point->valid();
}

bool GeoPoint::are_geo_points_equal(const std::optional<GeoPoint> &a, const std::optional<GeoPoint> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

double GeoPoint::dist_pythag(const GeoPoint &other) const
{
    const double dphi = radians(other.latitude - latitude);
    const double dlambda = radians(other.longitude - longitude);
    // A degree of longitude narrows with the cosine of the latitude, here the mean of both: 0.001
    // degrees is about 111 m north to south, but about 56 m east to west at latitude 60.
    const double x = dlambda * std::cos((radians(latitude) + radians(other.latitude)) / 2.0);
    return std::sqrt(x * x + dphi * dphi) * EARTH_RADIUS_M;
}

bool GeoPoint::withinCircle(const GeoPoint &other, double radius_m) const
{
    return dist_pythag(other) <= radius_m;
}

GeoPoint GeoPoint::destination_point(double distance_m, double bearing_degrees) const
{
    // The distance as an angle at the centre of the sphere: 111195 m is about 1 degree.
    const double delta = distance_m / EARTH_RADIUS_M;
    const double theta = radians(bearing_degrees);
    const double phi1 = radians(latitude);
    const double lambda1 = radians(longitude);
    const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return GeoPoint(degrees(phi2), degrees(lambda2));
}

double GeoPoint::meters_to_degrees(double distance_m, double bearing_degrees) const
{
    // The answer depends on the bearing: at latitude 60, 111 m is about 0.001 going north but
    // 0.002 going east.
    const GeoPoint dest = destination_point(distance_m, bearing_degrees);
    const double dlat = latitude - dest.latitude;
    const double dlon = longitude - dest.longitude;
    return std::sqrt(dlat * dlat + dlon * dlon);
}

bool GeoCircle::is_point_in_geo_circle(const GeoPoint &p) const
{
    return p.dist_pythag(point) <= radius;
}

bool GeoCircle::is_valid_geo_circle() const
{
    return point.valid() && radius > 0.0;
}

bool GeoTrigger::update_geo_trigger(const GeoPoint &p)
{
    // Checked before the circle, so a point back inside does not undo the trip.
    if (tripped)
        return true;
    if (gc.is_point_in_geo_circle(p))
        return false;
    tripped = true;
    return true;
}

} // namespace brimla
