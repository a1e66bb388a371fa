#pragma once

// The anchor of the lap-stream benchmarks: simdjson's document stream over the same bytes,
// touching every sample's name and value as a parse into columns must.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QByteArray>

#include <string_view>

namespace brimla::bench {

inline void simdjson_document_stream(benchmark::State &state, const QByteArray &bytes)
{
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        double sum = 0;
        size_t samples = 0;
        simdjson::dom::document_stream docs;
        if (parser.parse_many(padded).get(docs)) {
            state.SkipWithError("parse_many failed");
            return;
        }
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
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(samples);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace brimla::bench
