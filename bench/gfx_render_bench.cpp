// The rasteriser on a quest-like scene: about 2,000 textured, lit triangles in sixteen rooms,
// masked sprites and a backdrop, rendered at 320 x 200 and 640 x 480 at both display depths,
// all rooms drawn or only the four seen from the camera's room; the same scene through Mesa's
// llvmpipe on one thread for comparison; and picking. At the end, our time over llvmpipe's.
//
// --write_images=FOLDER writes one frame of each renderer at each size there as ".png", and
// their difference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "frame_image.h"
#include "gfx3d_quest_renderer.h"
#include "llvmpipe_quest_renderer.h"
#include "quest_scene.h"

namespace {

const QuestScene& Description() {
    static const QuestScene scene = MakeQuestScene();
    return scene;
}

const int32_t SIZES[2][2] = {{320, 200}, {640, 480}};

// Arguments: width, height, bits (8 or 16 for ours; 16 RGB565 or 32 RGBA8 for llvmpipe),
// rooms (0 all, 1 those in view).
void Arguments(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> depths) {
    b->ArgNames({"w", "h", "bits", "inview"});
    for (const auto& s : SIZES)
        for (int64_t bits : depths)
            for (int64_t inView : {0, 1})
                b->Args({s[0], s[1], bits, inView});
    // The process's time, so that llvmpipe's rasteriser thread counts too.
    b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

void BM_Gfx3d(benchmark::State& state) {
    Gfx3dQuestRenderer r(Description(), static_cast<int32_t>(state.range(0)),
                         static_cast<int32_t>(state.range(1)), static_cast<int32_t>(state.range(2)));
    if (state.range(3)) r.ShowRoomsInViewOnly();
    r.Frame();  // the scratch buffers grow and the 8-bit colour table is made once
    for (auto _ : state) {
        r.Frame();
        benchmark::DoNotOptimize(r.Image().pixels[0]);
    }
}
BENCHMARK(BM_Gfx3d)->Apply([](benchmark::internal::Benchmark* b) { Arguments(b, {16, 8}); });

void BM_Llvmpipe(benchmark::State& state) {
    const std::string& problem = LlvmpipeOpen();
    if (!problem.empty()) {
        state.SkipWithError(("llvmpipe skipped: " + problem).c_str());
        return;
    }
    LlvmpipeQuestRenderer r(
        Description(), static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
        state.range(2) == 16 ? LlvmpipeFormat::RGB565 : LlvmpipeFormat::RGBA8, state.range(3) != 0);
    if (!r.Problem().empty()) {
        state.SkipWithError(("llvmpipe skipped: " + r.Problem()).c_str());
        return;
    }
    // The first frames compile the pipeline's shaders for this state.
    for (int i = 0; i < 3; ++i)
        r.Frame();
    for (auto _ : state) {
        r.Frame();
        benchmark::DoNotOptimize(r.Pixels()[0]);
    }
}
BENCHMARK(BM_Llvmpipe)->Apply([](benchmark::internal::Benchmark* b) { Arguments(b, {16, 32}); });

void BM_Pick(benchmark::State& state) {
    Gfx3dQuestRenderer r(Description(), 320, 200, 16);
    GfxPickResult result;
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GfxPickScene(r.scene(), 100 + (x++ % 120), 100, r.camera(), &result));
    }
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMicrosecond);

// Shows the runs as usual and keeps each frame's CPU time (the median when repeated) to
// print our time over llvmpipe's at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string key = r.run_name.function_name + "/" + r.run_name.args;
            if (r.run_type == Run::RT_Iteration ? !times_.count(key) : r.aggregate_name == "median")
                times_[key] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf(
            "\nOur frame time over llvmpipe's (CPU time of the process, ms; below 1 ours is faster)\n");
        std::printf("%-8s %-7s %-6s %8s %15s %15s %10s %10s\n", "size", "rooms", "ours", "ours ms",
                    "llvmpipe RGB565", "llvmpipe RGBA8", "/ RGB565", "/ RGBA8");
        for (const auto& s : SIZES)
            for (int inView : {0, 1})
                for (int bits : {16, 8}) {
                    const auto key = [&](const char* f, int b) {
                        return std::string(f) + "/w:" + std::to_string(s[0]) + "/h:" + std::to_string(s[1]) +
                               "/bits:" + std::to_string(b) + "/inview:" + std::to_string(inView);
                    };
                    const double ours = Find(key("BM_Gfx3d", bits));
                    const double lp16 = Find(key("BM_Llvmpipe", 16)), lp32 = Find(key("BM_Llvmpipe", 32));
                    if (ours <= 0) continue;
                    const std::string size = std::to_string(s[0]) + "x" + std::to_string(s[1]);
                    std::printf("%-8s %-7s %-6s %8.3f %15s %15s %10s %10s\n", size.c_str(),
                                inView ? "in view" : "all", bits == 16 ? "16-bit" : "8-bit", ours,
                                Number(lp16, "%.3f").c_str(), Number(lp32, "%.3f").c_str(),
                                Number(ours / lp16, "%.2f").c_str(), Number(ours / lp32, "%.2f").c_str());
                }
    }

  private:
    std::map<std::string, double> times_;

    double Find(const std::string& key) const {
        const auto it = times_.find(key);
        return it == times_.end() ? -1 : it->second;
    }
    static std::string Number(double v, const char* format) {
        if (!(v > 0)) return "-";
        char text[32];
        std::snprintf(text, sizeof text, format, v);
        return text;
    }
};

// One frame of each renderer at each size, all rooms, and how many pixels differ clearly
// between ours (16-bit) and llvmpipe's (RGBA8).
void WriteImages(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string& problem = LlvmpipeOpen();
    for (const auto& s : SIZES) {
        const std::string size = std::to_string(s[0]) + "x" + std::to_string(s[1]);
        std::vector<uint32_t> ours;
        for (int32_t bits : {16, 8}) {
            Gfx3dQuestRenderer r(Description(), s[0], s[1], bits);
            r.Frame();
            const std::vector<uint32_t> rgb = r.Rgb();
            if (bits == 16) ours = rgb;
            const std::string path = folder + "/ours-" + std::to_string(bits) + "bit-" + size + ".png";
            if (!WriteFramePng(path, s[0], s[1], rgb))
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
        }
        if (!problem.empty()) {
            std::fprintf(stderr, "no llvmpipe image: %s\n", problem.c_str());
            continue;
        }
        LlvmpipeQuestRenderer r(Description(), s[0], s[1], LlvmpipeFormat::RGBA8, false);
        if (!r.Problem().empty()) {
            std::fprintf(stderr, "no llvmpipe image: %s\n", r.Problem().c_str());
            continue;
        }
        r.Frame();
        const std::vector<uint32_t> rgb = r.Rgb();
        const std::string path = folder + "/llvmpipe-" + size + ".png";
        if (!WriteFramePng(path, s[0], s[1], rgb)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
        // The difference, four times brighter, to see where the two disagree.
        std::vector<uint32_t> difference(rgb.size());
        size_t differ = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
            int most = 0;
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(static_cast<int>((rgb[i] >> shift) & 255) -
                                       static_cast<int>((ours[i] >> shift) & 255));
                most = std::max(most, d);
                difference[i] |= static_cast<uint32_t>(std::min(d * 4, 255)) << shift;
            }
            differ += most > 24;
        }
        WriteFramePng(folder + "/difference-" + size + ".png", s[0], s[1], difference);
        std::printf("%s: %zu of %zu pixels differ by more than 24 in a channel between ours and llvmpipe\n",
                    size.c_str(), differ, rgb.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string imageFolder;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write_images=", 15) == 0)
            imageFolder = argv[i] + 15;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!imageFolder.empty()) WriteImages(imageFolder);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    LlvmpipeClose();
    return 0;
}
