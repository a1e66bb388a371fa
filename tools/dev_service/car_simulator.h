#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace brimla::dev {

// One channel sample of the simulated car: a number, or a position for "Position".
struct SimSample
{
    QString name;
    double value = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    bool is_position = false;
    int precision = 2; // decimals written
};

// A car driving laps of a closed track, fully deterministic: the same lap number and time
// always give the same samples. The track is a smooth loop of about 3 km around a centre
// point; the car brakes for corners and accelerates out of them within grip limits, and
// the engine, tyres and brakes warm up with what it does. Each lap has a pace of its own
// (within about 1 % of the reference lap; the out lap, lap 1, is slower), so lap times
// differ from lap to lap; a variant number gives another car (its own pace and noise) on
// the same laps. Values are in the units of the application's channel catalogue
// (mph, metres, degrees Fahrenheit, psi, feet).
class CarSimulator
{
public:
    explicit CarSimulator(double centre_latitude = 45.5946, double centre_longitude = -122.6944);

    // The reference lap: every lap's time is this one scaled by the lap's pace.
    double lap_time_seconds() const { return m_lap_time; }
    // The time of lap `lap` (1-based) of the car `variant`.
    double lap_time_seconds(int lap, int variant = 0) const { return m_lap_time * pace(lap, variant); }
    double track_length_m() const { return m_length; }

    // Names of the channels `sample` answers, in the order it answers them.
    static QStringList base_channel_names();

    // A thermal camera looking at the left front tyre's tread: THERMAL_COLS pixels across it
    // (inside edge first) by THERMAL_ROWS along it, 8-bit pixels over THERMAL_MIN_F to
    // THERMAL_MAX_F, packed THERMAL_PIXELS_PER_CHANNEL to a channel value (lowest byte first)
    // in the channels THERMAL_PREFIX "1" ... "8", on every sample.
    static constexpr int THERMAL_COLS = 8;
    static constexpr int THERMAL_ROWS = 4;
    static constexpr int THERMAL_PIXELS_PER_CHANNEL = 4;
    static constexpr double THERMAL_MIN_F = 60;
    static constexpr double THERMAL_MAX_F = 260;
    static constexpr const char *THERMAL_PREFIX = "Therm";
    static constexpr int thermal_channel_count() { return THERMAL_COLS * THERMAL_ROWS / THERMAL_PIXELS_PER_CHANNEL; }

    // The samples of lap `lap` (1-based; the "LapCount" channel) at `t` seconds into it, of
    // the car `variant`; `extra_channels` adds further analog channels "Analog1".."AnalogN".
    // Slow channels (temperatures, pressures, voltages) are left out unless `include_slow`.
    QList<SimSample> sample(int lap, double t, int extra_channels = 0, bool include_slow = true, int variant = 0) const;

    // One JSON object {"values": [...]} of the samples, as a line of a lap stream or the
    // "values" of a live message.
    static QByteArray values_json(const QList<SimSample> &samples);

private:
    static double pace(int lap, int variant);

    struct Point
    {
        double x, y;     // metres east and north of the centre
        double s;        // distance from the start line
        double curvature;
        double speed;    // m/s, the speed the car drives here
        double time;     // seconds from the start line
    };
    const Point &point_at_time(double t, double *fraction, const Point **next) const;

    double m_lat0;
    double m_lon0;
    std::vector<Point> m_points;
    double m_length = 0;
    double m_lap_time = 0;
};

} // namespace brimla::dev
