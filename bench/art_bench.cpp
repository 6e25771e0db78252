// Milliseconds to paint the table's whole picture set (52 faces, the back, the avatars, chips,
// chip stacks and the felt) into a fresh cache at 1x and 2x, and to synthesise every sound.

#include <benchmark/benchmark.h>

#include "table_view/art/art_cache.h"
#include "table_view/art/card_painter.h"
#include "table_view/art/felt_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/shared_caches.h"
#include "table_view/sound/sound_synth.h"

namespace {

using namespace Tavrin;

// The cache is built and destroyed inside the timed loop, so each pass pays for both as well as
// for the painting.
void PaintFullSet(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        Art::ArtCache cache;
        benchmark::DoNotOptimize(cache.PaintAll(scale));
        // Overwritten on each pass, so the counter shows the size of one set and not a sum over
        // the passes.
        bytes = cache.ByteSize();
    }
    state.counters["pictures_MB"] = static_cast<double>(bytes) / (1024 * 1024);
}
// Wall time is what counts here, so painting done off the calling thread would be included too.
BENCHMARK(PaintFullSet)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Width and height both grow with the scale, so argument 2 paints four times the pixels of
// argument 1.
void PaintOneFace(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Art::Image face = Art::CardPainter::PaintFace(13, 1, Art::CardPainter::WIDTH * scale,
                                                      Art::CardPainter::HEIGHT * scale);
        // Without this use of the pixels the compiler could drop painting whose result nobody
        // reads.
        benchmark::DoNotOptimize(face.pixels.data());
    }
}
BENCHMARK(PaintOneFace)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void PaintFelt(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Art::Image felt = Art::FeltPainter::Paint(1280 * scale, 720 * scale);
        benchmark::DoNotOptimize(felt.pixels.data());
    }
}
BENCHMARK(PaintFelt)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One pass covers all effects, so the reported time is for the whole set and not for one sound.
void SynthesiseAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        for (Sound::SoundEffect effect : Sound::ALL_SOUND_EFFECTS) {
            benchmark::DoNotOptimize(Sound::SoundSynth::Wav(effect).data());
        }
    }
}
BENCHMARK(SynthesiseAllSounds)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN, so that the shared caches are released after the
// last benchmark and before static objects are destroyed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Tavrin::Art::ReleaseSharedCaches();
    return 0;
}
