/*
 * Cuts the generator's one cycle into equal stretches, finds the state each begins from, and
 * checks an area's recorded draws against the stretch length.
 */
#include "assess/stream_seed.h"

#include "engine/generator.h"

namespace assess {

bool IsValidStreamSeed(const record::StreamSeed& seed) {
  // The base limit keeps StreamStart's narrowing cast exact; at least one stream keeps
  // StreamLength from dividing by zero.
  return seed.base >= 1 && seed.base <= kGeneratorPeriod && seed.streams >= 1 &&
         seed.streams <= kGeneratorPeriod && seed.stream >= 0 && seed.stream < seed.streams;
}

// The division's remainder goes unused: 500 streams of 4294967 steps leave 146 over.
std::int64_t StreamLength(std::int64_t streams) { return kGeneratorPeriod / streams; }

std::int32_t StreamStart(const record::StreamSeed& seed) {
  // stream * length < streams * length <= 2^31 - 2: no overflow, and a jump
  // shorter than the period.
  const std::uint64_t steps = static_cast<std::uint64_t>(seed.stream) *
                              static_cast<std::uint64_t>(StreamLength(seed.streams));
  return engine::Jump(static_cast<std::int32_t>(seed.base), steps);
}

std::int64_t AreaDraws(const record::AreaRecord& area) {
  std::int64_t draws = 0;
  for (const record::Run& run : area.runs) {
    draws += run.draws;
    // An added run of 100 draws over 10 iterations counts 120.
    if (run.added_at) draws += 2LL * area.area.iterations;
  }
  return draws;
}

bool StreamOverrun(const record::StreamSeed& seed, std::int64_t draws) {
  // An equal count still fits: the last draw lands on the next stream's start state, which is
  // stepped past before use.
  return draws > StreamLength(seed.streams);
}

std::string StreamOverrunWarning(std::string_view short_name) {
  return "AREA " + std::string(short_name) +
         " USED MORE THAN ITS STREAM: ITS NUMBERS MAY OVERLAP THE NEXT STREAM'S";
}

}  // namespace assess
