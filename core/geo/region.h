#pragma once

#include "core/geo/geo_point.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace brimla {

// A named polygon that selects tracks by their reference point. A region
// without points stands for "every track".
class Region
{
public:
    QString name;
    QList<GeoPoint> points;

    // Takes "name" (kept when absent) and appends one corner per pair of "points".
    void fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // Ray casting over the polygon, closed from the last corner back to the first.
    // A point on the upper edge counts as inside, one on the lower edge does not.
    bool withinRegion(const std::optional<GeoPoint> &point) const;
};

} // namespace brimla
