// sound_stats: the figures the sound tests judge clips by, one line a file.
//
//   sound_stats <file.wav>...
//
// length, heard loudness, peak, clipped samples, energy above 5 kHz under the
// total (whole clip and its first 50 ms), spectral centroid, partials within
// 30 dB of the strongest, attack, and the level step at the loop point.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/wav.h"
#include "sound_analysis.h"

int main(int argc, char** argv) {
  using namespace trawl::sound;
  if (argc < 2) {
    std::fprintf(stderr, "usage: sound_stats <file.wav>...\n");
    return 2;
  }
  std::printf("%-18s %7s %7s %7s %5s %7s %7s %7s %5s %7s %7s\n", "clip", "len s", "heard", "peak", "clip", ">5k dB",
              "on>5k", "centre", "peaks", "atk ms", "seam dB");
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    trawl::WavFile f;
    std::string error;
    if (!trawl::ReadWav(argv[i], &f, &error, trawl::WavRead::Data) || f.fmt.channels != 1 || f.fmt.bits != 16) {
      std::fprintf(stderr, "sound_stats: %s: %s\n", argv[i], error.empty() ? "not mono 16-bit" : error.c_str());
      ++failed;
      continue;
    }
    const std::vector<double> x = f.Samples16();
    const std::string name = std::filesystem::path(argv[i]).stem().string();
    std::printf("%-18s %7.2f %7.1f %7.1f %5d %7.1f %7.1f %7.0f %5d %7.1f %7.2f\n", name.c_str(), Seconds(x), HeardDb(x),
                PeakDb(x), Clipped(x), BandBelowTotalDb(x), BandBelowTotalDb(x, 5000, 0, 2205), CentroidHz(x),
                StrongPeaks(x), AttackMs(x), SeamStepDb(x));
  }
  return failed ? 1 : 0;
}
