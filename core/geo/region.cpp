/*
 * Reads and writes a named polygon as JSON, and tests whether a point lies inside by counting the
 * edges crossed towards greater longitude.
 */
#include "core/geo/region.h"

#include <QJsonArray>

#include <algorithm>

namespace brimla {

void Region::fromJson(const QJsonObject &object)
{
    if (object.contains(QLatin1String("name")))
        name = object.value(QLatin1String("name")).toString();
    const QJsonArray pairs = object.value(QLatin1String("points")).toArray();
    for (const QJsonValue &pair : pairs) {
        GeoPoint p;
        p.fromJson(pair);
        points.append(p);
    }
}

QJsonObject Region::toJson() const
{
    QJsonArray pairs;
    for (const GeoPoint &p : points)
        pairs.append(p.toJson());
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("points"), pairs}};
}

bool Region::withinRegion(const std::optional<GeoPoint> &point) const
{
    // A region without points answers false here, so a caller that takes it for every track has to
    // check for that itself.
    if (!point || points.isEmpty())
        return false;
    const double lat = point->latitude;
    const double lon = point->longitude;
    const qsizetype n = points.size();
    bool inside = false;
    GeoPoint p1 = points.first();
    // The first pass pairs the first corner with itself and counts nothing; i = n wraps round to
    // close the polygon.
    for (qsizetype i = 0; i <= n; ++i) {
        const GeoPoint p2 = points.at(i % n);
        // The strict lower bound skips edges whose ends share a latitude, so the division below
        // never has a zero divisor.
        if (lat > std::min(p1.latitude, p2.latitude) && lat <= std::max(p1.latitude, p2.latitude)
            && lon <= std::max(p1.longitude, p2.longitude)) {
            const double x = (lat - p1.latitude) * (p2.longitude - p1.longitude) / (p2.latitude - p1.latitude)
                + p1.longitude;
            if (p1.longitude == p2.longitude || lon <= x)
                inside = !inside;
        }
        p1 = p2;
    }
    return inside;
}

} // namespace brimla
