// What one new script costs before its first page is drawn: preprocess, split, score,
// group and lay out. Scripts mix every kind of tag, so a step that rescanned the text
// after each change would show as quadratic growth between the sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "comic/layout.h"
#include "comic/preprocess.h"
#include "comic/segment.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"

namespace {

std::string MixedScript(size_t bytes) {
    static const char* const kPieces[] = {
        "\\h\\s0こんにちは、%username。",
        "\\u\\s[10]よう。\\w9",
        "\\h\\s[5]今日は\\_w[300]いい天気だね！\\n\\n",
        "\\q[はい,OnYes]\\q[いいえ]\\n",
        "\\_a[About]説明\\_a\\n[half]",
        "\\u\\s11そうかい？\\x",
        "\\![raise,OnTest]\\_s[0,1]\\_s\\f[bold,1]\\t\\*",
        "\\0%selfnameです。%hour時%minute分\\c",
        "\\![open,communicatebox]\\__t\\i[3]\\j[x]\\b[2]",
        "abcdefghij\\n\\n",
    };
    std::string script;
    for (size_t i = 0; script.size() < bytes; ++i)
        script += kPieces[i % (sizeof kPieces / sizeof kPieces[0])];
    return script;
}

void FirstPage(benchmark::State& state) {
    surfaceImages.clear();
    PutSurfaceSize("0", 200, 300, 20);
    PutSurfaceSize("10", 200, 300, 20);
    const std::string script = MixedScript(static_cast<size_t>(state.range(0)));
    PreprocessContext context;
    context.sakuraName = "さくら";
    context.keroName = "うにゅう";
    context.clock = "202401015123456";
    SeedRandom(1);
    for (auto _ : state) {
        ScriptCommands commands;
        ScriptLineList lines;
        SplitScript(PreprocessScript(script, context, &commands), lines);
        ScoreLines(lines);
        PanelList panels;
        GroupPanels(lines, panels);
        LayoutPage(lines, panels, 880);
        benchmark::DoNotOptimize(panels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(FirstPage)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A hostile script: nothing but waits.
void OnlyWaits(benchmark::State& state) {
    std::string script;
    for (int64_t i = 0; i < state.range(0); ++i)
        script += "\\w9";
    PreprocessContext context;
    for (auto _ : state)
        benchmark::DoNotOptimize(PreprocessScript(script, context, nullptr));
}
BENCHMARK(OnlyWaits)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
