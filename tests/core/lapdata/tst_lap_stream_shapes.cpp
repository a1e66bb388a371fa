// The lap stream parse on streams of many shapes (the generator the parse benchmark uses),
// against a reference parse written here on simdjson's DOM: names, order and every value bit
// for bit, whether the stream is read as one document stream or line by line.
#include "bench/common/lap_stream_shapes.h"
#include "core/lapdata/lap_stream_parser.h"

#include <QTest>

#include <simdjson.h>

#include <cstring>
#include <map>
#include <string>

using namespace brimla;
using bench_lap_shapes::LapShape;

namespace {

// Sample-and-hold, one value per non-blank line in every column, a column first seen late
// front-filled with its value of that line; columns in the order first seen.
std::vector<LapStreamColumn> reference_parse(const QByteArray &stream)
{
    simdjson::dom::parser parser;
    std::vector<LapStreamColumn> columns;
    std::vector<ChannelValue> current;
    std::map<std::string, std::size_t> index;
    std::size_t line_number = 0;
    for (const QByteArray &line : stream.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        simdjson::dom::element root = parser.parse(line.constData(), std::size_t(line.size()));
        for (simdjson::dom::element sample : root["values"].get_array()) {
            const std::string name{std::string_view(sample["name"])};
            auto it = index.find(name);
            if (it == index.end()) {
                it = index.emplace(name, columns.size()).first;
                columns.push_back({QString::fromStdString(name), {}});
                current.emplace_back();
            }
            current[it->second] = name == "Position"
                                      ? ChannelValue(double(sample["latitude"]), double(sample["longitude"]))
                                      : ChannelValue(double(sample["value"]));
        }
        ++line_number;
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i].values.resize(line_number, current[i]);
    }
    return columns;
}

bool same_bits(const ChannelValue &a, const ChannelValue &b)
{
    return std::memcmp(&a.value, &b.value, sizeof a.value) == 0
           && std::memcmp(&a.longitude, &b.longitude, sizeof a.longitude) == 0;
}

// Empty when equal, else the first difference.
QString difference(const std::vector<LapStreamColumn> &got, const std::vector<LapStreamColumn> &expected)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 columns, expected %2").arg(got.size()).arg(expected.size());
    for (std::size_t c = 0; c < got.size(); ++c) {
        if (got[c].name != expected[c].name)
            return QStringLiteral("column %1 is %2, expected %3").arg(c).arg(got[c].name, expected[c].name);
        if (got[c].values.size() != expected[c].values.size())
            return QStringLiteral("%1: %2 values, expected %3")
                .arg(got[c].name)
                .arg(got[c].values.size())
                .arg(expected[c].values.size());
        for (std::size_t i = 0; i < got[c].values.size(); ++i)
            if (!same_bits(got[c].values[i], expected[c].values[i]))
                return QStringLiteral("%1[%2] is %3, expected %4")
                    .arg(got[c].name)
                    .arg(i)
                    .arg(got[c].values[i].to_string(), expected[c].values[i].to_string());
    }
    return {};
}

} // namespace

class tst_LapStreamShapes : public QObject
{
    Q_OBJECT

private slots:
    void every_shape_reads_as_the_reference_data();
    void every_shape_reads_as_the_reference();
};

void tst_LapStreamShapes::every_shape_reads_as_the_reference_data()
{
    QTest::addColumn<QByteArray>("stream");
    for (const LapShape &shape : bench_lap_shapes::lap_shapes())
        QTest::newRow(shape.name) << bench_lap_shapes::generate_lap_stream(shape, 300);
    // Blank lines, line ends with a carriage return, no line end after the last line.
    QByteArray irregular = bench_lap_shapes::generate_lap_stream(bench_lap_shapes::lap_shapes()[4], 120);
    irregular.replace("\n", " \r\n\n  \n");
    irregular.chop(6);
    QTest::newRow("blank lines, CR LF, no last line end") << irregular;
    // Shorter than the parser's padding, and a single line.
    QTest::newRow("one short line") << QByteArray("{\"values\":[{\"name\":\"A\",\"value\":1e-3}]}");
}

void tst_LapStreamShapes::every_shape_reads_as_the_reference()
{
    QFETCH(QByteArray, stream);
    const auto expected = reference_parse(stream);
    QVERIFY(!expected.empty());
    const QString whole = difference(parse_lap_stream(stream), expected);
    QVERIFY2(whole.isEmpty(), qPrintable(whole));
    QStringList lines;
    for (const QByteArray &line : stream.split('\n'))
        lines << QString::fromUtf8(line);
    const QString by_lines = difference(parse_lap_stream_lines(lines), expected);
    QVERIFY2(by_lines.isEmpty(), qPrintable(by_lines));
}

QTEST_GUILESS_MAIN(tst_LapStreamShapes)
#include "tst_lap_stream_shapes.moc"
