// Reading JSON from outside: each shape a hostile cloud reply may take at the reply cap
// (1 MiB), refused or read, must cost no more than a fraction of a second.
#include "../tests/core/HostileJson.h"
#include "Models/OutsideJson.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

namespace json_read_bench
{
namespace
{
// The same builders as the tests' hostile documents.
using hostile_json::distinctKeysToTheCap;
using hostile_json::toTheCap;

const std::vector<std::pair<const char*, std::function<juce::String()>>>& shapes()
{
    static const std::vector<std::pair<const char*, std::function<juce::String()>>> all {
        { "[-],", [] { return toTheCap ("", "[-],"); } },
        { "[-\" then [", [] { return toTheCap ("[-\",", "["); } },
        { "[", [] { return toTheCap ("", "["); } },
        { "distinct keys", [] { return distinctKeysToTheCap(); } },
        { "distinct keys within the limit", [] { return distinctKeysToTheCap (kMaxJsonMembers); } },
        { "digits", [] { return toTheCap ("[", "9", "]"); } },
        { "a fraction of a million digits", [] { return toTheCap ("[0.", "3", "]"); } },
        { "zeros", [] { return toTheCap ("[0", ",0", "]"); } },
        { "empty objects", [] { return toTheCap ("[{}", ",{}", "]"); } },
        { "escaped texts", [] { return toTheCap ("[\"", "\\u00e9", "\"]"); } },
    };
    return all;
}

void BM_ReadJson (benchmark::State& state)
{
    const auto& [name, make] = shapes()[(std::size_t) state.range (0)];
    const auto text = make();
    state.SetLabel (name);
    for (auto _ : state)
        benchmark::DoNotOptimize (readJson (text));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}
BENCHMARK (BM_ReadJson)->DenseRange (0, 9)->Unit (benchmark::kMillisecond);

// JUCE's own parser on the one shape it survives but builds quadratically, for comparison
// (the other hostile shapes run it out of stack).
void BM_JuceParseDistinctKeys (benchmark::State& state)
{
    const auto text = distinctKeysToTheCap();
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::JSON::parse (text));
}
BENCHMARK (BM_JuceParseDistinctKeys)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace json_read_bench
