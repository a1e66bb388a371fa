#include "core/geo/geo_point.h"
#include "core/geo/region.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>

using namespace brimla;

class TestGeo : public QObject
{
    Q_OBJECT

private slots:
    void validity_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary") << 47.2 << 8.5 << true;
        QTest::newRow("equator") << 0.0 << 5.0 << false;
        QTest::newRow("prime meridian") << 51.5 << 0.0 << false;
        QTest::newRow("southern, western") << -33.9 << -70.6 << true;
    }
    void validity()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, valid);
        QCOMPARE(GeoPoint(lat, lon).valid(), valid);
        QCOMPARE(GeoPoint::is_valid(GeoPoint(lat, lon)), valid);
        QVERIFY(!GeoPoint::is_valid(std::nullopt));
    }

    void construction_and_forms()
    {
        QVERIFY_THROWS_EXCEPTION(GeoError, GeoPoint::fromPoint(std::nullopt, 3.0));
        try {
            GeoPoint::fromPoint(1.0, std::nullopt);
            QFAIL("no failure");
        } catch (const GeoError &e) {
            QCOMPARE(e.text(), QStringLiteral("Latitude and Longitude must be provided"));
        }
        QCOMPARE(GeoPoint::fromPoint(1.5, -2.25), GeoPoint(1.5, -2.25));

        QVERIFY(!GeoPoint::fromPointJson(QJsonArray{}).has_value());
        QVERIFY(!GeoPoint::fromPointJson(QJsonValue()).has_value());
        QCOMPARE(*GeoPoint::fromPointJson(QJsonArray{46.1, 7.2}), GeoPoint(46.1, 7.2));

        GeoPoint p(10, 20);
        p.fromJson(QJsonArray{11.0});
        QCOMPARE(p, GeoPoint(11, 20)); // the missing longitude stays
        QCOMPARE(p.toJson(), (QJsonArray{11.0, 20.0}));

        QCOMPARE(GeoPoint(46.5, 7.25).to_string(), QStringLiteral("46.5,7.25"));
        QCOMPARE(GeoPoint::from_string(QStringLiteral("46.5, -7.25")), GeoPoint(46.5, -7.25));
        QVERIFY_THROWS_EXCEPTION(GeoError, GeoPoint::from_string(QStringLiteral("46.5")));
        QVERIFY_THROWS_EXCEPTION(GeoError, GeoPoint::from_string(QStringLiteral("a,1")));

        QVERIFY(GeoPoint::are_geo_points_equal(std::nullopt, std::nullopt));
        QVERIFY(!GeoPoint::are_geo_points_equal(GeoPoint(1, 1), std::nullopt));
        QVERIFY(GeoPoint::are_geo_points_equal(GeoPoint(1, 2), GeoPoint(1, 2)));
        QVERIFY(!GeoPoint::are_geo_points_equal(GeoPoint(1, 2), GeoPoint(1, 2.0001)));
    }

    void distance()
    {
        // 0.001 degrees of latitude: about 111.2 m anywhere.
        QVERIFY(std::abs(GeoPoint(45, 9).dist_pythag(GeoPoint(45.001, 9)) - 111.19) < 0.05);
        // 0.001 degrees of longitude shrink with the cosine of the latitude.
        QVERIFY(std::abs(GeoPoint(60, 9).dist_pythag(GeoPoint(60, 9.001)) - 111.19 * 0.5) < 0.05);
        QCOMPARE(GeoPoint(60, 9).dist_pythag(GeoPoint(60, 9)), 0.0);
    }

    // The destination point must be the spherical one: going east stays on the
    // parallel's great circle and covers the distance asked for.
    void destination_point_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("bearing");
        QTest::newRow("equator-ish north") << 1.0 << 0.0;
        QTest::newRow("mid latitude east") << 45.0 << 90.0;
        QTest::newRow("high latitude east") << 65.0 << 90.0;
        QTest::newRow("south-west") << -38.0 << 225.0;
        QTest::newRow("full circle bearing") << 52.0 << 360.0;
    }
    void destination_point()
    {
        QFETCH(double, lat);
        QFETCH(double, bearing);
        const GeoPoint start(lat, 10.0);
        const GeoPoint dest = start.destination_point(10000, bearing);
        QVERIFY2(std::abs(start.dist_pythag(dest) - 10000) < 5, qPrintable(dest.to_string()));
    }

    void meters_to_degrees()
    {
        // Due north the angular distance is d / R whatever the latitude.
        QVERIFY(std::abs(GeoPoint(47, 8).meters_to_degrees(10000, 360) - 0.08993) < 1e-4);
        QVERIFY(std::abs(GeoPoint(-20, 8).meters_to_degrees(10000, 0) - 0.08993) < 1e-4);
        // Due east at 60 degrees the longitude step doubles.
        QVERIFY(std::abs(GeoPoint(60, 8).meters_to_degrees(10000, 90) - 2 * 0.08993) < 1e-3);
    }

    // withinCircle compares metres, so the reach is the same east-west as
    // north-south at any latitude.
    void within_circle_data()
    {
        QTest::addColumn<double>("lat");
        QTest::newRow("tropics") << 10.0;
        QTest::newRow("mid") << 48.0;
        QTest::newRow("north") << 64.0;
        QTest::newRow("south") << -45.0;
    }
    void within_circle()
    {
        QFETCH(double, lat);
        const GeoPoint centre(lat, 12.0);
        for (double bearing : {0.0, 90.0, 180.0, 270.0}) {
            QVERIFY(centre.withinCircle(centre.destination_point(9000, bearing), 10000));
            QVERIFY(!centre.withinCircle(centre.destination_point(11000, bearing), 10000));
        }
    }

    void circle_and_trigger()
    {
        const GeoPoint c(47.0, 8.0);
        GeoCircle circle(c, 100);
        QVERIFY(circle.is_valid_geo_circle());
        QVERIFY(!GeoCircle(c, 0).is_valid_geo_circle());
        QVERIFY(!GeoCircle(GeoPoint(0, 8), 50).is_valid_geo_circle());
        QVERIFY(circle.is_point_in_geo_circle(c.destination_point(99, 45)));
        QVERIFY(!circle.is_point_in_geo_circle(c.destination_point(101, 45)));

        GeoTrigger trigger(circle);
        QVERIFY(!trigger.update_geo_trigger(c));
        QVERIFY(!trigger.is_geo_trigger_tripped());
        QVERIFY(trigger.update_geo_trigger(c.destination_point(200, 0)));
        QVERIFY(trigger.update_geo_trigger(c)); // stays tripped inside again
        trigger.reset_geo_trigger();
        QVERIFY(!trigger.update_geo_trigger(c));
        trigger.geo_trigger_trip();
        QVERIFY(trigger.is_geo_trigger_tripped());
    }

    void region_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("inside");
        // square 10..20 lat, 30..40 lon
        QTest::newRow("centre") << 15.0 << 35.0 << true;
        QTest::newRow("top edge") << 20.0 << 35.0 << true;
        QTest::newRow("bottom edge") << 10.0 << 35.0 << false;
        QTest::newRow("north of it") << 21.0 << 35.0 << false;
        QTest::newRow("east of it") << 15.0 << 41.0 << false;
        QTest::newRow("west of it") << 15.0 << 29.0 << false;
    }
    void region()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, inside);
        Region r;
        r.name = QStringLiteral("before");
        r.fromJson(QJsonDocument::fromJson(R"({"points": [[10,30],[20,30],[20,40],[10,40]]})").object());
        QCOMPARE(r.name, QStringLiteral("before")); // kept when absent
        QCOMPARE(r.points.size(), 4);
        QCOMPARE(r.withinRegion(GeoPoint(lat, lon)), inside);
        QVERIFY(!r.withinRegion(std::nullopt));
    }

    void concave_region_and_round_trip()
    {
        // An L shape: the notch at the upper right is outside.
        Region r;
        r.fromJson(QJsonDocument::fromJson(
                       R"({"name": "L", "points": [[0.5,0.5],[4,0.5],[4,2],[2,2],[2,4],[0.5,4]]})")
                       .object());
        QVERIFY(r.withinRegion(GeoPoint(1, 3)));
        QVERIFY(r.withinRegion(GeoPoint(3, 1)));
        QVERIFY(!r.withinRegion(GeoPoint(3, 3)));
        Region copy;
        copy.fromJson(r.toJson());
        QCOMPARE(copy.name, QStringLiteral("L"));
        QCOMPARE(copy.points, r.points);
    }
};

QTEST_GUILESS_MAIN(TestGeo)
#include "tst_geo.moc"
