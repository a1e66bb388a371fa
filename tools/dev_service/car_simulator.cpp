/*
 * Builds one closed track in the constructor and answers from it for any lap and time. Positions
 * come first, then distance, curvature, corner speed, braking and acceleration limits, and last
 * the time at each point, each step reading the one before. After that the points are only read:
 * sample() scales the time by pace(), finds the place with point_at_time() and derives every
 * channel from the car's state there. No call leaves anything behind, and what looks random is
 * noise() of a key made from lap, time and variant, so repeated calls agree. values_json() turns
 * the samples into text.
 */
#include "tools/dev_service/car_simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brimla::dev {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int TRACK_POINTS = 2400;
constexpr double MAX_SPEED = 72.0;   // m/s
constexpr double LATERAL_GRIP = 15.0; // m/s^2
constexpr double ACCELERATION = 6.5;  // m/s^2
constexpr double BRAKING = 13.0;      // m/s^2
// Both gear tables share an index: a gear is left once the speed exceeds its top speed, and its
// ratio sets the engine speed. The huge last entry means that top gear is never left.
constexpr double GEAR_TOP_KMH[] = {62, 95, 128, 162, 198, 1e9};
constexpr double GEAR_RATIO[] = {3.1, 2.1, 1.6, 1.3, 1.08, 0.92};

// Deterministic noise in [-1, 1] for an integer key.
double noise(std::uint64_t key)
{
    key += 0x9e3779b97f4a7c15ULL;
    key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ULL;
    key = (key ^ (key >> 27)) * 0x94d049bb133111ebULL;
    key ^= key >> 31;
    // The top 53 bits fit a double exactly. Dividing by 2^52 gives 0 up to just below 2, so the
    // result can be -1 but stays just below 1.
    return double(key >> 11) / double(1ULL << 52) - 1.0;
}

double clamp(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

// Converts a temperature, not a difference: the 32 is added on every call, so offsets in Celsius
// must be summed before converting.
double fahrenheit(double celsius)
{
    return celsius * 1.8 + 32;
}

constexpr double PSI_PER_BAR = 14.5038;
constexpr double KMH_PER_MPH = 1.609344;
constexpr double FEET_PER_METRE = 3.28084;

} // namespace

// Returns a factor on the reference lap time, where larger is slower. Lap 2 of variant 0 lies
// between 0.989 and 1.011, lap 1 between 1.049 and 1.071. Negative laps and variants count as 0,
// which keeps the unsigned key from wrapping.
double CarSimulator::pace(int lap, int variant)
{
    // The out lap is slow; the others scatter around the car's own pace.
    const std::uint64_t key = std::uint64_t(std::max(0, lap)) * 7919 + std::uint64_t(std::max(0, variant)) * 104729 + 13;
    return (lap <= 1 ? 1.06 : 1.0) + 0.004 * std::max(0, variant) + 0.011 * noise(key);
}

CarSimulator::CarSimulator(double centre_latitude, double centre_longitude)
    : m_lat0(centre_latitude), m_lon0(centre_longitude)
{
    m_points.resize(TRACK_POINTS);
    const double radius = 430.0;
    for (int i = 0; i < TRACK_POINTS; ++i) {
        const double a = 2 * PI * i / TRACK_POINTS;
        // The three waves add up to at most 0.45, so the radius stays above 236 m and the loop
        // never crosses itself. Whole multiples of the angle make the end meet the start smoothly.
        const double r = radius * (1.0 + 0.28 * std::cos(2 * a) + 0.12 * std::sin(3 * a) + 0.05 * std::cos(7 * a));
        m_points[i].x = r * std::cos(a);
        m_points[i].y = r * std::sin(a);
    }
    double s = 0;
    for (int i = 0; i < TRACK_POINTS; ++i) {
        m_points[i].s = s;
        const Point &a = m_points[i];
        const Point &b = m_points[(i + 1) % TRACK_POINTS];
        s += std::hypot(b.x - a.x, b.y - a.y);
    }
    // Includes the closing stretch from the last point back to the first, which no point's own
    // distance shows. The later steps need it for that stretch.
    m_length = s;
    for (int i = 0; i < TRACK_POINTS; ++i) {
        // Curvature of the circle through the neighbours (signed: left turns positive).
        const Point &p = m_points[(i + TRACK_POINTS - 1) % TRACK_POINTS];
        const Point &q = m_points[i];
        const Point &r = m_points[(i + 1) % TRACK_POINTS];
        const double cross = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
        const double ab = std::hypot(q.x - p.x, q.y - p.y), bc = std::hypot(r.x - q.x, r.y - q.y),
                     ca = std::hypot(r.x - p.x, r.y - p.y);
        // Four times the triangle's area over the product of its sides, which is one over the
        // radius; the cross product is twice the area and brings the sign.
        m_points[i].curvature = 2 * cross / (ab * bc * ca);
        // Cornering at speed v takes v * v * curvature of grip. A 100 m radius allows sqrt(15 *
        // 100) = 38.7 m/s, and from about 346 m upwards MAX_SPEED is the limit. The floor of 1e-6
        // avoids a division by zero on a straight.
        m_points[i].speed = std::min(MAX_SPEED, std::sqrt(LATERAL_GRIP / std::max(1e-6, std::fabs(m_points[i].curvature))));
    }
    // Accelerate out of and brake into every corner; two rounds settle the closed loop.
    for (int round = 0; round < 2; ++round) {
        // Forward pass: from v the car can reach sqrt(v^2 + 2 * a * ds) at the next point. Speeds
        // are only ever lowered, so the corner limits hold. The last step wraps to point 0, and
        // the second round carries that change on around the lap.
        for (int k = 0; k < TRACK_POINTS; ++k) {
            Point &a = m_points[k];
            Point &b = m_points[(k + 1) % TRACK_POINTS];
            const double ds = k + 1 < TRACK_POINTS ? b.s - a.s : m_length - a.s;
            b.speed = std::min(b.speed, std::sqrt(a.speed * a.speed + 2 * ACCELERATION * ds));
        }
        // Backward pass with the braking limit: it must run from the end, so that a slow corner
        // lowers the points before it one after another.
        for (int k = TRACK_POINTS - 1; k >= 0; --k) {
            Point &a = m_points[k];
            const Point &b = m_points[(k + 1) % TRACK_POINTS];
            const double ds = k + 1 < TRACK_POINTS ? b.s - a.s : m_length - a.s;
            a.speed = std::min(a.speed, std::sqrt(b.speed * b.speed + 2 * BRAKING * ds));
        }
    }
    double t = 0;
    for (int i = 0; i < TRACK_POINTS; ++i) {
        m_points[i].time = t;
        const Point &b = m_points[(i + 1) % TRACK_POINTS];
        const double ds = i + 1 < TRACK_POINTS ? b.s - m_points[i].s : m_length - m_points[i].s;
        // Distance over the mean of the two end speeds, which is exact for constant acceleration
        // between the points.
        t += ds / (0.5 * (m_points[i].speed + b.speed));
    }
    m_lap_time = t;
}

// Finds the stretch of the reference lap that holds time t. Returns its first point, sets next to
// the second and fraction to the share of the stretch's time that has passed, from 0 to 1. Times
// past the lap's end wrap, negative ones count as 0.
const CarSimulator::Point &CarSimulator::point_at_time(double t, double *fraction, const Point **next) const
{
    t = std::fmod(std::max(0.0, t), m_lap_time);
    // Finds the first point later than t, so the one before it starts the stretch. This relies on
    // the times rising along the points and starting at 0.
    auto it = std::upper_bound(m_points.begin(), m_points.end(), t,
                               [](double value, const Point &p) { return value < p.time; });
    const std::size_t index = std::size_t(std::max<std::ptrdiff_t>(0, (it - m_points.begin()) - 1));
    const Point &a = m_points[index];
    const Point &b = m_points[(index + 1) % m_points.size()];
    // After the last point comes point 0, whose time is 0, so the stretch ends at the lap time
    // instead.
    const double t_end = index + 1 < m_points.size() ? b.time : m_lap_time;
    *fraction = clamp((t - a.time) / std::max(1e-9, t_end - a.time), 0, 1);
    *next = &b;
    return a;
}

// Must list the names in the order sample() adds them with the slow channels included. A channel
// added in one place has to be added at the same position in the other.
QStringList CarSimulator::base_channel_names()
{
    QStringList names{"ElapsedTime", "Distance", "LapCount", "LapDelta", "LapTime", "PredTime", "CurrentLap",
                      "Position", "Speed", "RPM", "Gear", "TPS", "Brake", "AccelX", "AccelY", "AccelZ", "Yaw",
                      "GPSHeading", "Steering", "GPSAltitude", "GPSSats", "EngineTemp", "OilTemp", "IntakeTemp",
                      "OilPress", "FuelPress", "BrakePos", "Battery", "FuelLevel"};
    for (const char *corner : {"LF", "RF", "LR", "RR"}) {
        for (int zone = 1; zone <= 4; ++zone)
            names << QStringLiteral("TireTmp%1%2").arg(QLatin1String(corner)).arg(zone);
    }
    for (const char *corner : {"LF", "RF", "LR", "RR"})
        names << QStringLiteral("TPress%1").arg(QLatin1String(corner));
    for (const char *corner : {"LF", "RF", "LR", "RR"})
        names << QStringLiteral("BrakeTmp%1").arg(QLatin1String(corner));
    for (int i = 1; i <= thermal_channel_count(); ++i)
        names << QLatin1String(THERMAL_PREFIX) + QString::number(i);
    return names;
}

QList<SimSample> CarSimulator::sample(int lap, double t, int extra_channels, bool include_slow, int variant) const
{
    // The lap's pace stretches the reference lap: the car is where the reference lap is at
    // t / pace, at its speed divided by the pace.
    const double p = pace(lap, variant);
    double f = 0;
    const Point *b = nullptr;
    const Point &a = point_at_time(t / p, &f, &b);
    const auto mix = [f](double u, double v) { return u + (v - u) * f; };
    const double x = mix(a.x, b->x), y = mix(a.y, b->y);
    // On the closing stretch the next point's distance is 0, so the length is taken up to the end
    // of the track; otherwise the distance would run backwards there.
    const double s = a.s + f * (b->s > a.s ? b->s - a.s : m_length - a.s);
    const double v = mix(a.speed, b->speed) / p;
    const double kappa = mix(a.curvature, b->curvature);
    const double ds = b->s > a.s ? b->s - a.s : m_length - a.s;
    // From v^2 = u^2 + 2 * a * ds. A pace of p stretches time by p, so speed is divided by p once
    // and acceleration twice.
    const double accel = (b->speed * b->speed - a.speed * a.speed) / (2 * std::max(1e-6, ds)) / (p * p);
    const double kmh = v * 3.6;
    // At 100 km/h the loop passes 62 and 95 and stops at index 2, sent as gear 3; the engine then
    // turns at 100 * 1.6 * 38 + 900 = 6980 rpm.
    int gear = 0;
    while (gear < 5 && kmh > GEAR_TOP_KMH[gear])
        ++gear;
    const double rpm = clamp(kmh * GEAR_RATIO[gear] * 38.0 + 900, 1500, 8600);
    // East before north makes this a compass heading, clockwise from north. Due west gives -90,
    // which becomes 270.
    const double heading = std::fmod(std::atan2(b->x - a.x, b->y - a.y) * 180 / PI + 360, 360);
    const double lateral_g = v * v * kappa / 9.81;
    const double braking = accel < 0 ? clamp(-accel / BRAKING, 0, 1) : 0;
    // 0.65 m/s^2 gives 0.45 throttle, and about 4.2 m/s^2 or more gives full throttle. With
    // neither braking nor clear acceleration a quarter remains to hold the speed.
    const double throttle = accel > 0.2 ? clamp(0.35 + accel / ACCELERATION, 0, 1) : (braking > 0 ? 0 : 0.25);
    // Time enters in whole hundredths of a second, so calls within the same hundredth get the same
    // noise. The channels below multiply and offset this key to differ from each other.
    const std::uint64_t tick = std::uint64_t(lap) * 1000003ULL + std::uint64_t(t * 100) + std::uint64_t(variant) * 0x5bd1e995ULL;
    const double lap_fraction = t / (m_lap_time * p);
    // Laps driven so far, with a time constant of three: 0.28 at the end of lap 1 and 0.63 at the
    // end of lap 3. It does not jump at the line, because a finished lap equals the start of the
    // next.
    const double warm = 1.0 - std::exp(-(lap - 1 + lap_fraction) / 3.0); // 0 on the out lap, towards 1

    const double lat = m_lat0 + y / 111320.0;
    // A degree of longitude shrinks with the cosine of the latitude; at 60 degrees it is half as
    // long as one of latitude.
    const double lon = m_lon0 + x / (111320.0 * std::cos(m_lat0 * PI / 180));

    QList<SimSample> out;
    // The base channels number 61, so the list does not grow while it is filled.
    out.reserve(64 + extra_channels);
    const auto add = [&out](const QString &name, double value, int precision) {
        SimSample sample;
        sample.name = name;
        sample.value = value;
        sample.precision = precision;
        out.append(sample);
    };
    add("ElapsedTime", t / 60.0, 6);
    add("Distance", s, 1);
    add("LapCount", lap, 0);
    // Seconds behind (above 0) or ahead of the car's reference lap, driven at its own pace
    // without scatter, at the same place: that lap reached it at t * reference / p.
    const double reference = 1.0 + 0.004 * std::max(0, variant);
    add("LapDelta", t * (1.0 - reference / p), 2);
    // The lap timer's channels, in minutes: the time of the lap before this one (0 on the
    // first), and the time this lap is heading for: the reference lap's time plus the gap to
    // it so far, which is this lap's own time once it ends.
    add("LapTime", lap > 1 ? lap_time_seconds(lap - 1, variant) / 60.0 : 0.0, 6);
    add("PredTime", (m_lap_time * reference + t * (1.0 - reference / p)) / 60.0, 6);
    add("CurrentLap", lap, 0);
    SimSample position;
    position.name = QStringLiteral("Position");
    position.is_position = true;
    position.latitude = lat;
    position.longitude = lon;
    position.precision = 7;
    out.append(position);
    add("Speed", (kmh + 0.3 * noise(tick * 3 + 1)) / KMH_PER_MPH, 1);
    add("RPM", rpm + 25 * noise(tick * 3 + 2), 0);
    add("Gear", gear + 1, 0);
    add("TPS", throttle * 100, 1);
    add("Brake", braking * 1200, 0); // line pressure, psi
    add("AccelX", accel / 9.81 + 0.02 * noise(tick * 5 + 1), 3);
    add("AccelY", lateral_g + 0.02 * noise(tick * 5 + 2), 3);
    add("AccelZ", 1.0 + 0.03 * noise(tick * 5 + 3), 3);
    add("Yaw", v * kappa * 180 / PI, 2);
    add("GPSHeading", heading, 1);
    add("Steering", clamp(kappa * 2600, -540, 540), 1);
    add("GPSAltitude", (60 + 8 * std::sin(2 * PI * s / m_length)) * FEET_PER_METRE, 1);
    // Keyed by the lap alone, so the count of 11 to 14 holds for a whole lap and is the same for
    // each variant.
    add("GPSSats", 11 + int(2 * (noise(std::uint64_t(lap) * 77) + 1)), 0);
    if (include_slow) {
        add("EngineTemp", fahrenheit(78 + 14 * warm + 2 * throttle), 1);
        add("OilTemp", fahrenheit(84 + 22 * warm + 3 * throttle), 1);
        add("IntakeTemp", fahrenheit(30 + 8 * warm), 1);
        add("OilPress", (1.2 + rpm / 1900.0) * PSI_PER_BAR, 1);
        add("FuelPress", (3.8 + 0.05 * noise(tick * 7 + 1)) * PSI_PER_BAR, 1);
        add("BrakePos", braking * 100, 1);
        add("Battery", 13.6 + 0.1 * noise(tick * 7 + 2), 2);
        add("FuelLevel", clamp(98 - (lap - 1 + lap_fraction) * 3.1, 0, 100), 1);
        const double tyre = 40 + 45 * warm;
        // Four zones across each tyre, inside edge hotter under load.
        const double tyre_load[4] = {std::max(0.0, lateral_g) + 0.7 * braking, std::max(0.0, -lateral_g) + 0.7 * braking,
                                     std::max(0.0, lateral_g) + 0.6 * throttle - 0.5,
                                     std::max(0.0, -lateral_g) + 0.6 * throttle - 0.5};
        const char *corners[4] = {"LF", "RF", "LR", "RR"};
        for (int c = 0; c < 4; ++c) {
            for (int zone = 1; zone <= 4; ++zone)
                add(QStringLiteral("TireTmp%1%2").arg(QLatin1String(corners[c])).arg(zone),
                    fahrenheit(tyre + 6 * tyre_load[c] + 1.5 * (zone - 2.5)), 1);
        }
        const double pressure = 1.7 + 0.35 * warm;
        add("TPressLF", pressure * PSI_PER_BAR, 1);
        add("TPressRF", (pressure + 0.02) * PSI_PER_BAR, 1);
        add("TPressLR", (pressure - 0.05) * PSI_PER_BAR, 1);
        add("TPressRR", (pressure - 0.03) * PSI_PER_BAR, 1);
        const double brake_temp = 150 + 250 * warm + 380 * braking;
        add("BrakeTmpLF", fahrenheit(brake_temp), 0);
        add("BrakeTmpRF", fahrenheit(brake_temp * 0.98), 0);
        add("BrakeTmpLR", fahrenheit(brake_temp * 0.7), 0);
        add("BrakeTmpRR", fahrenheit(brake_temp * 0.69), 0);
    }
    // The camera sees the tread hotter toward the inside edge under cornering load, a band of
    // heat moving along the tyre as it turns, and a little sensor noise.
    const double tread = 40 + 45 * warm + 8 * std::max(0.0, lateral_g) + 10 * braking;
    std::uint64_t packed = 0;
    int packed_count = 0, channel = 0;
    // Pixels run across a row before the next row starts, so pixels 0 to 3 fill the first channel
    // and 4 to 7 the second. Inside this loop p is the pixel, not the pace.
    for (int p = 0; p < THERMAL_COLS * THERMAL_ROWS; ++p) {
        const int col = p % THERMAL_COLS, row = p / THERMAL_COLS;
        const double across = 1.0 - double(col) / (THERMAL_COLS - 1); // 1 at the inside edge
        const double along = std::sin(2 * PI * (row / double(THERMAL_ROWS) + s / 25.0));
        const double f = fahrenheit(tread + 14 * across * (0.4 + std::abs(lateral_g)) + 4 * along
                                    + 1.2 * noise(tick * 64 + std::uint64_t(p)));
        // The range maps to 0 to 255 and the fraction is dropped: 160 F is halfway, 127.5, and is
        // stored as 127. Clamping keeps a pixel from spilling into its neighbour's byte.
        const auto pixel = std::uint64_t(clamp((f - THERMAL_MIN_F) / (THERMAL_MAX_F - THERMAL_MIN_F) * 255, 0, 255));
        packed |= pixel << (8 * packed_count);
        if (++packed_count == THERMAL_PIXELS_PER_CHANNEL) {
            // Four bytes stay below 2^32, which a double holds exactly, and precision 0 writes
            // them as a whole number, so the receiver can unpack the bits.
            add(QLatin1String(THERMAL_PREFIX) + QString::number(++channel), double(packed), 0);
            packed = 0;
            packed_count = 0;
        }
    }
    // Each extra channel swings between 0.1 and 4.9 at its own frequency and phase. The time is
    // that of the lap, so the curves start again with each lap.
    for (int i = 1; i <= extra_channels; ++i) {
        SimSample sample;
        sample.name = QStringLiteral("Analog%1").arg(i);
        sample.value = 2.5 + 2.4 * std::sin(t * (0.5 + 0.1 * i) + i);
        sample.precision = 3;
        out.append(sample);
    }
    return out;
}

// Writes values in fixed notation with each sample's own precision: 101.26 at one decimal becomes
// {"name":"Speed","value":101.3}. An empty list gives {"values":[]}.
QByteArray CarSimulator::values_json(const QList<SimSample> &samples)
{
    QByteArray out;
    out.reserve(samples.size() * 40 + 16);
    out += "{\"values\":[";
    bool first = true;
    for (const SimSample &s : samples) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"name\":\"";
        out += s.name.toLatin1();
        if (s.is_position) {
            out += "\",\"latitude\":";
            out += QByteArray::number(s.latitude, 'f', s.precision);
            out += ",\"longitude\":";
            out += QByteArray::number(s.longitude, 'f', s.precision);
        } else {
            out += "\",\"value\":";
            out += QByteArray::number(s.value, 'f', s.precision);
        }
        out += '}';
    }
    out += "]}";
    return out;
}

} // namespace brimla::dev
