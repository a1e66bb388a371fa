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
    // One parser serves all lines. Each parse reuses its buffers, so elements and string views
    // from one line are no longer valid on the next.
    simdjson::dom::parser parser;
    std::vector<LapStreamColumn> columns;
    // The latest value of each column, at the same position as in columns. It carries a value over
    // lines that do not mention the channel.
    std::vector<ChannelValue> current;
    // Only finds a column's position by name. The map sorts its keys, so the order of the result
    // comes from columns instead.
    std::map<std::string, std::size_t> index;
    std::size_t line_number = 0;
    for (const QByteArray &line : stream.split('\n')) {
        // Trimming also removes a carriage return, so a line holding just that counts as blank.
        // The empty piece that split() gives after a final line end is skipped here as well.
        if (line.trimmed().isEmpty())
            continue;
        // With these arguments simdjson copies the line into a padded buffer of its own, so the
        // byte array needs no spare room at its end. Malformed JSON throws, which is why only
        // well-formed streams are given to this function.
        simdjson::dom::element root = parser.parse(line.constData(), std::size_t(line.size()));
        for (simdjson::dom::element sample : root["values"].get_array()) {
            // Copied to a string because the view points into the parser's memory, while the map
            // keeps its key for the whole stream.
            const std::string name{std::string_view(sample["name"])};
            auto it = index.find(name);
            if (it == index.end()) {
                it = index.emplace(name, columns.size()).first;
                columns.push_back({QString::fromStdString(name), {}});
                current.emplace_back();
            }
            // A channel named twice on a line ends up with the later value, since values are
            // stored only after the whole line is read.
            current[it->second] = name == "Position"
                                      ? ChannelValue(double(sample["latitude"]), double(sample["longitude"]))
                                      : ChannelValue(double(sample["value"]));
        }
        ++line_number;
        // Resizing does both the holding and the front-filling. A column already one short gets
        // one more copy of its current value; one first seen on the third line with value 7 grows
        // from empty to 7, 7, 7. After this loop every column has line_number values.
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i].values.resize(line_number, current[i]);
    }
    return columns;
}

// Compares bytes because == would take -0.0 and 0.0 as equal, and would call a NaN different from
// itself.
bool same_bits(const ChannelValue &a, const ChannelValue &b)
{
    return std::memcmp(&a.value, &b.value, sizeof a.value) == 0
           && std::memcmp(&a.longitude, &b.longitude, sizeof a.longitude) == 0;
}

// Empty when equal, else the first difference.
QString difference(const std::vector<LapStreamColumn> &got, const std::vector<LapStreamColumn> &expected)
{
    // Sizes are compared before contents, here and for each column below, so that one index is
    // valid on both sides.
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

// Qt Test pairs each test with the function of the same name ending in _data, and runs it once for
// each row added there. The first pair compares with the reference; the second compares the two
// parsers with each other, as its streams include ones the reference cannot read.
class tst_LapStreamShapes : public QObject
{
    Q_OBJECT

private slots:
    void every_shape_reads_as_the_reference_data();
    void every_shape_reads_as_the_reference();
    void odd_lines_read_as_line_by_line_data();
    void odd_lines_read_as_line_by_line();
};

void tst_LapStreamShapes::every_shape_reads_as_the_reference_data()
{
    QTest::addColumn<QByteArray>("stream");
    for (const LapShape &shape : bench_lap_shapes::lap_shapes())
        QTest::newRow(shape.name) << bench_lap_shapes::generate_lap_stream(shape, 300);
    // Blank lines, line ends with a carriage return, no line end after the last line.
    QByteArray irregular = bench_lap_shapes::generate_lap_stream(bench_lap_shapes::lap_shapes()[4], 120);
    // Each line end becomes a space and CR LF, then an empty line, then a line of two spaces.
    irregular.replace("\n", " \r\n\n  \n");
    // The replacement is seven characters long, so dropping six from the last one leaves the final
    // object followed by a single space and no line end.
    irregular.chop(6);
    QTest::newRow("blank lines, CR LF, no last line end") << irregular;
    // Shorter than the parser's padding, and a single line.
    QTest::newRow("one short line") << QByteArray("{\"values\":[{\"name\":\"A\",\"value\":1e-3}]}");
}

void tst_LapStreamShapes::every_shape_reads_as_the_reference()
{
    QFETCH(QByteArray, stream);
    const auto expected = reference_parse(stream);
    // Guards against a stream that yields nothing, where two empty results would match and prove
    // nothing.
    QVERIFY(!expected.empty());
    const QString whole = difference(parse_lap_stream(stream), expected);
    QVERIFY2(whole.isEmpty(), qPrintable(whole));
    QStringList lines;
    // Lines are passed as they were split, with carriage returns and blank lines left in, so the
    // line parser has to deal with these itself.
    for (const QByteArray &line : stream.split('\n'))
        lines << QString::fromUtf8(line);
    const QString by_lines = difference(parse_lap_stream_lines(lines), expected);
    QVERIFY2(by_lines.isEmpty(), qPrintable(by_lines));
}

// The whole stream is read in place when it can be, and line by line by the document reader
// otherwise: whatever a line holds, both give the same columns or both refuse the stream.
void tst_LapStreamShapes::odd_lines_read_as_line_by_line_data()
{
    QTest::addColumn<QByteArray>("stream");
    // The rows hold no expected result, because the test asks only that both ways agree. Some sit
    // at the edge of a number type: 18446744073709551615 is the largest unsigned 64-bit integer
    // and the row after goes one beyond it, while 9007199254740993 has no exact double, so both
    // ways must round it alike.
    const QList<QPair<const char *, QByteArray>> odd = {
        {"minus zero integer", R"({"values":[{"name":"A","value":-0},{"name":"B","value":-0.0},{"name":"C","value":0e0}]})"},
        {"tiny and huge", R"({"values":[{"name":"A","value":-1e-400},{"name":"B","value":1.7976931348623157e308}]})"},
        {"64-bit integer ends",
         R"({"values":[{"name":"A","value":18446744073709551615},{"name":"B","value":-9223372036854775808},)"
         R"({"name":"C","value":9223372036854775807},{"name":"D","value":9007199254740993}]})"},
        {"integer beyond 64 bits", R"({"values":[{"name":"A","value":18446744073709551616}]})"},
        {"negative integer beyond 64 bits", R"({"values":[{"name":"A","value":-9223372036854775809}]})"},
        {"number out of range", R"({"values":[{"name":"A","value":1e400}]})"},
        {"bad number", R"({"values":[{"name":"A","value":01}]})"},
        {"escaped name", R"({"values":[{"name":"RPM","value":7},{"name":"Ch1","value":2}]})"},
        {"escaped keys", R"({"values":[{"name":"Ch1","value":5}]})"},
        {"value before name", R"({"values":[{"value":3,"name":"Ch2"},{"longitude":2,"latitude":1,"name":"Position"}]})"},
        {"repeated members", R"({"values":[{"name":"Ch1","value":1,"value":"2","name":"Ch3"}],"values":[{"name":"Ch4","value":4}]})"},
        {"other values",
         R"({"values":[{"name":"A","value":"12.5"},{"name":"B","value":" 3 "},{"name":"C","value":"abc"},)"
         R"({"name":"D","value":true},{"name":"E","value":false},{"name":"F","value":null},)"
         R"({"name":"G","value":[1,{"x":[]}]},{"name":"H","value":{"a":1}},{"name":"I"},{"name":"J","value":"\u0031"}]})"},
        {"unknown members", R"({"time":{"a":[1,2.5,"x",true,null,{}]},"values":[{"name":"A","unit":"rpm","value":1,"q":[[]]}],"z":-1e5})"},
        {"coordinates of another channel", R"({"values":[{"name":"A","value":1,"latitude":"north","longitude":[1]}]})"},
        {"position coordinate not a number", R"({"values":[{"name":"Position","latitude":"45","longitude":1}]})"},
        {"position without a coordinate", R"({"values":[{"name":"Position","latitude":45}]})"},
        {"bad literal in an unknown member", R"({"values":[{"name":"A","value":1}],"x":[tru]})"},
        {"trailing comma in an unknown member", R"({"values":[{"name":"A","value":1}],"x":[1,]})"},
        {"bad escape in an unknown member", R"({"values":[{"name":"A","value":1}],"x":"\q"})"},
        {"deeply nested unknown member",
         "{\"values\":[{\"name\":\"A\",\"value\":1}],\"x\":" + QByteArray(40, '[') + QByteArray(40, ']') + "}"},
        {"name not a text", R"({"values":[{"name":5,"value":1}]})"},
        {"sample not an object", R"({"values":[{"name":"A","value":1},7]})"},
        {"no values", R"({"value":[]})"},
        {"values not a list", R"({"values":{"name":"A"}})"},
        {"not an object", R"([{"values":[]}])"},
        {"object over two lines", "{\"values\":[\n{\"name\":\"A\",\"value\":1}]}"},
        {"two objects on a line", R"({"values":[{"name":"A","value":1}]} {"values":[]})"},
        // As many objects as lines, but not one on each.
        {"object over two lines, then another", "{\"values\":[\n{\"name\":\"A\",\"value\":1}]} {\"values\":[]}"},
        {"text after the object", R"({"values":[{"name":"A","value":1}]} 5)"},
        {"closing brace too many", R"({"values":[{"name":"A","value":1}]}})"},
        {"unclosed object", R"({"values":[{"name":"A","value":1}])"},
        {"control character in a name", "{\"values\":[{\"name\":\"A\x01\",\"value\":1}]}"},
        {"indented with tabs and spaces", "\t  {\"values\" :\t[ {\"name\" : \"A\" , \"value\" : 2 } ] }  \t"},
    };
    const QByteArray plain = bench_lap_shapes::generate_lap_stream(bench_lap_shapes::lap_shapes()[0], 12);
    // The generated stream ends with a line end, so the last piece is empty.
    const QList<QByteArray> lines = plain.split('\n');
    for (const auto &[name, line] : odd) {
        // Inside the part read where it lies, and on the last line (read from a padded copy).
        QByteArray inside, last = plain + line + '\n';
        // Puts the stream together again with the odd line before the fifth piece. A line end
        // follows every piece but the last, which is empty, so the result ends with one line end
        // just as the generated stream does.
        for (qsizetype i = 0; i < lines.size(); ++i)
            inside += (i == 4 ? line + '\n' : QByteArray()) + lines[i] + (i + 1 < lines.size() ? "\n" : "");
        QTest::newRow(qPrintable(QStringLiteral("%1, inside").arg(name))) << inside;
        QTest::newRow(qPrintable(QStringLiteral("%1, last").arg(name))) << last;
    }
}

void tst_LapStreamShapes::odd_lines_read_as_line_by_line()
{
    QFETCH(QByteArray, stream);
    QStringList lines;
    for (const QByteArray &line : stream.split('\n'))
        lines << QString::fromUtf8(line);
    // Both start empty and stay so when their parser throws. A stream refused by both therefore
    // compares as equal below.
    std::vector<LapStreamColumn> by_lines, whole;
    bool lines_refused = false, whole_refused = false;
    // Only LapStreamError counts as a refusal. Any other exception leaves the test function and is
    // not taken for agreement.
    try {
        by_lines = parse_lap_stream_lines(lines);
    } catch (const LapStreamError &) {
        lines_refused = true;
    }
    try {
        whole = parse_lap_stream(stream);
    } catch (const LapStreamError &) {
        whole_refused = true;
    }
    // Comes before the columns are compared, so that a stream refused by one way only is reported
    // as that and not as a difference in the number of columns.
    QCOMPARE(whole_refused, lines_refused);
    // The line-by-line result stands in the place of the expected one, so a failure message reads
    // as what the whole-stream parse got wrong against it.
    const QString differ = difference(whole, by_lines);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

QTEST_GUILESS_MAIN(tst_LapStreamShapes)
#include "tst_lap_stream_shapes.moc"
