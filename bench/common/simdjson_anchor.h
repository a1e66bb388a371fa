#pragma once

// The anchor of the lap-stream benchmarks: simdjson's document stream over the same bytes,
// touching every sample's name and value as a parse into columns must.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>

#include <cmath>
#include <string_view>

namespace brimla::bench {

// One pass over the stream: the sum of the names' sizes and the values read, or a negative
// number when the stream is not a document stream.
inline double simdjson_document_stream_pass(simdjson::dom::parser &parser, const simdjson::padded_string &padded)
{
    double sum = 0;
    size_t samples = 0;
    simdjson::dom::document_stream docs;
    if (parser.parse_many(padded).get(docs))
        return -1;
    for (auto doc : docs) {
        simdjson::dom::array values;
        if (doc["values"].get_array().get(values))
            continue;
        for (simdjson::dom::element sample : values) {
            std::string_view name;
            double value = 0;
            if (!sample["name"].get_string().get(name) && !sample["value"].get_double().get(value))
                sum += value + double(name.size());
            ++samples;
        }
    }
    benchmark::DoNotOptimize(samples);
    return std::abs(sum);
}

inline void simdjson_document_stream(benchmark::State &state, const QByteArray &bytes)
{
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        const double sum = simdjson_document_stream_pass(parser, padded);
        if (sum < 0) {
            state.SkipWithError("parse_many failed");
            return;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace brimla::bench
